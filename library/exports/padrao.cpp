#include "padrao.h"

#include "core/execucao.h"

namespace tavro {
EstadoBiblioteca& Padrao() {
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
    OProcesso().plataformaSubstituta.store(so);
    auto& p = Padrao();
    p.trava.Tranca();
    p.plataforma = so;
    p.trava.Destranca();
}

plataforma::Plataforma* PlataformaSubstituta() { return OProcesso().plataformaSubstituta.load(); }

}  // namespace tavro
