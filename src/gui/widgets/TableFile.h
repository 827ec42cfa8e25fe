#pragma once

#include "gui/widgets/Fehler.h"

#include <functional>

class Grid;
class GridModel;
class QWidget;

// The one load and save path of the tables that live in a file (the diary, the lab values,
// the medication and weight lists): the table is filled with its painting stopped and painted
// once, failures are reported, and a save that fails leaves every row in the table.
namespace TableFile {

// Runs fill on the locked table and reports what it throws in the error window; then the
// table is painted, row 1 becomes current and the folder "report" is made. False when fill
// failed (the rows read so far stay).
bool laden(Grid* grid, const std::function<void(GridModel&)>& fill, QWidget* parent);

// Runs save on the table and reports a failure as kind says. False when it failed.
bool speichern(Grid* grid, const std::function<void(const GridModel&)>& save, QWidget* parent,
               ReportKind kind = ReportKind::Window);

} // namespace TableFile
