// The run exports and the message handler.
#include "catalogo/catalogo.h"
#include "core/execucao.h"

#include "core/estado.h"
#include "core/mensagem.h"
#include "core/vez.h"
#include "fronteira.h"
#include "padrao.h"
#include "tavrolib/tavrolib.h"
#include "text/texto.h"

extern "C" {

TAVRO_API std::int32_t TAVRO_CALL Info_Versao(void) { return tavro::kVersao; }

// Starts the plain exports' run on the shared default state inside its lock's turn, with both
// folders turned into paths first; -1 comes back when the guard or the turn takes its fallback,
// otherwise IniciaExecucao's result.
TAVRO_API std::int32_t TAVRO_CALL Inicia_NF_Paulista(const char* diretorio_saida, const char* diretorio_entrada) {
    return tavro::Protegido(std::int32_t{-1}, [&] {
        auto& padrao = tavro::Padrao();
        return tavro::NaVez(padrao.trava, std::int32_t{-1}, [&] {
            padrao.trava.AfirmaTrancada();
            // Its folders come in the ANSI code page on Windows.
            return tavro::IniciaExecucao(padrao, tavro::plataforma::CaminhoDoCodigoAnsi(tavro::Texto(diretorio_saida)),
                                         tavro::plataforma::CaminhoDoCodigoAnsi(tavro::Texto(diretorio_entrada)),
                                         tavro::TiposObrigatorios());
        });
    });
}

// Finishes the default run and then trims its memory in the same turn; any result or failure is
// dropped, since this export returns nothing.
TAVRO_API void TAVRO_CALL Finaliza_NF_Paulista(void) {
    tavro::Protegido([] {
        auto& padrao = tavro::Padrao();
        tavro::NaVez(padrao.trava, 0, [&] {
            padrao.trava.AfirmaTrancada();
            tavro::FinalizaExecucao(padrao);
            tavro::AparaMemoria(padrao);
            return 0;
        });
    });
}

// The handler is stored on the process, not on a run's state, so no lock turn is taken.
TAVRO_API void TAVRO_CALL DefineTratadorMensagem(TavroTratadorMensagem tratador) {
    tavro::Protegido([&] { tavro::DefineTratador(tavro::OProcesso(), tratador); });
}

}  // extern "C"
