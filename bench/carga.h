// The benchmarks' runs, made of the sample's records (data/amostra.h) in a
// period of December 2026: run A's CAT 102/07 invoices (a 20, five 30s with
// NCM codes of the list, the sample's 40, 50 and 60), run B's CAT 98/07
// invoices (a 20 of 15,00, three items of 5,00, two instalments of 7,50).
#pragma once

#include "amostra.h"

namespace tavro::carga {

using namespace amostra;

inline Args10 Registro10() { return Com(Amostra10(), {{3, "01/12/2026"}, {4, "31/12/2026"}}); }

inline Args20_102 Registro20A() {
    return Com(Amostra20_102(), {{6, "10/12/2026 10:00:00"}, {7, "10/12/2026 10:00:00"}});
}
inline Args30 Registro30A(const char* ncm) { return Com(Amostra30(), {{3, ncm}}); }
inline constexpr int kItensA = 5;

inline Args20_98 Registro20B() { return Com(Amostra20_98(), {{4, "10/12/2026"}, {5, "10/12/2026"}}); }
inline Args21 Registro21B() { return Com(Amostra21(), {{7, "5,00"}, {8, "5,00"}}); }
inline Args22 Registro22B() { return Com(Amostra22(), {{1, "7,50"}, {2, "12/01/2027"}}); }
inline constexpr int kItensB = 3, kParcelasB = 2;

}  // namespace tavro::carga
