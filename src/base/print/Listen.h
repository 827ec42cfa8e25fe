#pragma once

class GridModel;
class QString;

// The two lists the printout reads from their files: the weight list (gewicht.dat, date;kg,
// ordered by date as the list keeps it) and the further medications (weitere_medis.dat, five
// fields, in file order). A missing file is an empty list; a file that cannot be read throws
// AppError and leaves the table empty.
namespace Listen {

void Gewichtsliste_laden(GridModel& table, const QString& path);
void Medikamente_laden(GridModel& table, const QString& path);

} // namespace Listen
