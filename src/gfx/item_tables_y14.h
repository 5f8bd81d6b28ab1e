// The render-side tables and pure rules that the content catalog feeds or
// asks, handed to it as one set of services: the item mesh and item cloth
// tables of the later edition's items, the wing generation of wing items,
// the weapon bones of actor models and the Dezive pet code. No GL here; the
// renderer consults the tables.
#pragma once

#include "data/appearance.h"
#include "data/catalog_records.h"
#include "gfx/cloth_table.h"
#include "gfx/item_meshes.h"
#include "gfx/item_model_rules.h"

namespace ovira::gfx {

// The catalog's render services filled with the functions of the tables;
// the shell hands them to the catalog before loading it.
ovira::client::CatalogServices catalogServices();

}  // namespace ovira::gfx
