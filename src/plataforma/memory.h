// How the process keeps the memory it frees: the program's start-up sets it
// once, before anything else runs.
#pragma once

namespace ovira::plataforma {

// Freed memory stays with the process for the next allocation instead of
// going back to the system. Every map change frees and takes again a few
// megabytes of terrain layers, pictures and object records, and a page given
// back costs a page fault to take again: on virtual machines that dominates
// the whole load. Blocks of up to 32 MB come from the heap, and up to 256 MB
// of free heap stays mapped.
void keepFreedMemory();

}  // namespace ovira::plataforma
