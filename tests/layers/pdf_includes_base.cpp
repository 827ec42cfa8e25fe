// Must not compile: the PDF writer may not see base/util/Numbers.h.
#include "base/util/Numbers.h"
