// Must not compile: a base source may not see pdf/PdfError.h.
#include "pdf/PdfError.h"
