// The records of the CAT 98/07 layout, as the pipeline runs them.
#pragma once

#include "core/pipeline.h"

namespace tavro {

extern const DefRegistro kRegistro20_CAT9807;  // consumer-sale invoice header
extern const DefRegistro kRegistro21_CAT9807;  // item
extern const DefRegistro kRegistro22_CAT9807;  // instalment
extern const DefRegistro kRegistro90_CAT9807;  // trailer

}  // namespace tavro
