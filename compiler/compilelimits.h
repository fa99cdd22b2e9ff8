#pragma once
// The edition limits the compile run tests against: the edition's own (the
// shell sets the edition at start-up; the defaults are the smaller edition's).
#include "core/app/edition.h"

namespace qz {

using TCompileLimits = TEditionLimits;

} // namespace qz
