// For the checker's tests: a file's findings against the real code lists,
// and a readable list of them for failure messages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "conferencia.h"

namespace tavro::teste {

struct ListasReais {
    std::string caminhoCFOP = TAVRO_DADOS "/cfop.res", caminhoNCM = TAVRO_DADOS "/ncm.res";
    ListaGuardada guardadaCFOP, guardadaNCM;
    FonteLista cfop{caminhoCFOP, plataforma::DoSistema(), guardadaCFOP};
    FonteLista ncm{caminhoNCM, plataforma::DoSistema(), guardadaNCM};
};

inline std::vector<Achado> Confere(std::string_view bytes) {
    ListasReais l;
    return ConfereConteudo(bytes, &l.cfop, &l.ncm);
}

inline std::string Relatorio(const std::vector<Achado>& achados) {
    std::string r;
    for (const auto& a : achados) r += LinhaDoRelatorio(a) + "\n";
    return r;
}

}  // namespace tavro::teste
