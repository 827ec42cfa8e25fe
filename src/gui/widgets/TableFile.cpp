#include "gui/widgets/TableFile.h"

#include "base/core/GridModel.h"
#include "base/util/AppPaths.h"
#include "gui/widgets/Grid.h"
#include "gui/widgets/WaitCursor.h"

#include <QDir>
#include <QGuiApplication>

namespace TableFile {

namespace {
} // namespace

bool laden(Grid* grid, const std::function<void(GridModel&)>& fill, QWidget* parent)
{
    GridModel& model = *grid->model();
    try {
        WaitCursor wait;
        struct Unlock {
            GridModel& g;
            ~Unlock() { g.LockRedraw(false); }
        } unlock{model};
        model.LockRedraw(true);
        fill(model);
    } catch (...) {
        reportException(std::current_exception(), ReportKind::Window, parent);
        return false;
    }
    grid->RefreshGrid();
    grid->setCurrentRow(1);
    QDir().mkpath(AppPaths::baseFolder() + QStringLiteral("/report"));
    return true;
}

bool speichern(Grid* grid, const std::function<void(const GridModel&)>& save, QWidget* parent, ReportKind kind)
{
    bool ok = true;
    try {
        WaitCursor wait;
        save(*grid->model());
    } catch (...) {
        reportException(std::current_exception(), kind, parent);
        ok = false;
    }
    grid->RefreshGrid();
    return ok;
}

} // namespace TableFile
