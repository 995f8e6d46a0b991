#include "padrao.h"

#include "core/costuras.h"
#include "core/execucao.h"

namespace tavro {
EstadoBiblioteca& Padrao() {
    // The plain exports' one run, process-wide because those exports name
    // no run; made at first use, never destroyed (a host may exit while its
    // threads still call), listed so that fork and exit reach it.
    static EstadoBiblioteca& p = []() -> EstadoBiblioteca& {
        auto* novo = new EstadoBiblioteca(OProcesso());
        ListaExecucao(*novo);
        return *novo;
    }();
    return p;
}

void ReiniciaPadrao() {
    auto& p = Padrao();
    p.trava.Tranca();
    Reinicia(p);
    p.trava.Destranca();
}

void SubstituiPlataforma(plataforma::Plataforma* so) {
    DefinePlataformaDosTestes(so);
    auto& p = Padrao();
    p.trava.Tranca();
    p.plataforma = so;
    p.trava.Destranca();
}

}  // namespace tavro
