#pragma once

// A replaced file's blocks are freed when its last descriptor closes, which takes a while for a
// large one. The atomic writer keeps the old file open over the rename and hands it here, so that
// the freeing runs on a thread of its own, after the new file is in place and durable.
namespace FileRelease {

// Closes fd on the release thread (or at once, where no thread can run); a negative fd is ignored.
void closeLater(int fd);
// Waits until every descriptor handed over so far is closed: a benchmark times what comes after
// a save without that work running beside it.
void waitUntilClosed();

} // namespace FileRelease
