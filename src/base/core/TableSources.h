#pragma once

#include <functional>

class GridModel;

// The four tables as the printout, the report and the export read them: the diary and the lab
// values always there, the medication and weight lists given when a reader reaches them (their
// files are read on first use).
struct TableSources {
    const GridModel* messungen = nullptr;
    const GridModel* labor = nullptr;
    std::function<const GridModel*()> medikamente;
    std::function<const GridModel*()> gewichte;
};
