// Must not compile: the PDF writer may not see gui/widgets/Twips.h.
#include "gui/widgets/Twips.h"
