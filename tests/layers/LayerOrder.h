#pragma once

#include <array>
#include <string_view>

// The order of src/, bottom first: a file may include files of its own layer or below, never
// above, and folders of one layer may not include each other in a circle. A folder takes the
// place of the longest entry that starts its path; every folder of src/ needs one, so a new
// folder is placed on purpose rather than by default.
namespace LayerOrder {

struct Place {
  std::string_view folder; // relative to src/; "" is the files of src/ itself, not its folders
  int layer;
};

inline constexpr std::array<std::string_view, 9> kLayerNames = {
    "base",        "store",       "model",  "document", "engines", "widgets and panes",
    "main window", "application", "program"};

inline constexpr Place kPlaces[] = {
    {"base", 0},
    {"store", 1},
    {"model", 2},
    {"secrets", 2},
    {"sample", 2},
    {"document", 3},
    {"standings", 4},
    {"reports/engine", 4},
    {"reports/data", 4},
    {"reports/web", 4},
    {"exchange", 4},
    {"ftp/engine", 4},
    {"mail", 4},
    {"database", 4},
    {"net", 4},
    {"printing", 4},
    {"entries", 4},
    {"webform/engine", 4},
    {"ui", 5},
    {"bracket", 5},
    {"settings", 5},
    {"webform", 5},
    {"reports/pane", 5},
    {"reports/web/pane", 5},
    {"ftp/pane", 5},
    {"mail/pane", 5},
    {"database/pane", 5},
    {"exchange/pane", 5},
    {"printing/pane", 5},
    {"standings/pane", 5},
    {"mainwindow", 6},
    {"app", 7},
    {"", 8},
};

} // namespace LayerOrder
