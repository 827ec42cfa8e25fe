// Must not compile: a base source may not see a gui header, not even one that pulls no widget.
#include "gui/widgets/Dialogs.h"
