#include "padrao.h"

#include <atomic>

#include "core/execucao.h"

namespace tavro {
namespace {

std::atomic<plataforma::Plataforma*> substituta{nullptr};

}  // namespace

Processo& OProcesso() {
    static Processo& a = *new Processo;
    return a;
}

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
    substituta.store(so);
    auto& p = Padrao();
    p.trava.Tranca();
    p.plataforma = so;
    p.trava.Destranca();
}

plataforma::Plataforma* PlataformaSubstituta() { return substituta.load(); }

}  // namespace tavro
