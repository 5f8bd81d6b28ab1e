// One showing of a game-menu page (the exit menu, the small options page,
// the settings panel): what a press on the page started lives as long as
// the page is shown. Ends, by Ui::followMenuPage assigning a fresh record,
// at every change of the page:
// - the page's own back (its close, Escape, the options page's return row);
// - a choice that shows another page or none;
// - the screen under the menu changing (the world left or entered);
// - the settings panel's opening starts its showing afresh.
#pragma once

namespace ovira::client {

struct MenuPageVisit {
    // The menu state the showing is for (0: no page).
    int page = 0;
    // The options page's volume slider follows the held pointer.
    bool volumeDrag = false;
    // The settings panel's slider row being dragged (-1 none).
    int sliderDragRow = -1;
};

}  // namespace ovira::client
