// The checker of finished files: it needs no run and reads nothing of a
// run's state; a failure's message goes to the host's handler at once.
#include "conferencia/arquivo.h"
#include "core/costuras.h"
#include "core/mensagem.h"
#include "fronteira.h"
#include "padrao.h"
#include "tavrolib/tavrolib.h"
#include "text/texto.h"

extern "C" {

TAVRO_API std::int32_t TAVRO_CALL ConfereArquivo_NF_Paulista(const char* arquivo, const char* diretorio_listas,
                                                             const char* arquivo_relatorio) {
    return tavro::Protegido(std::int32_t{-1}, [&] {
        std::string falha;
        // Its paths come in the ANSI code page on Windows.
        using tavro::plataforma::CaminhoDoCodigoAnsi;
        const std::int32_t n =
            tavro::ConfereArquivo(tavro::plataforma::DoSistema(), CaminhoDoCodigoAnsi(tavro::Texto(arquivo)),
                                  CaminhoDoCodigoAnsi(tavro::Texto(diretorio_listas)),
                                  CaminhoDoCodigoAnsi(tavro::Texto(arquivo_relatorio)), falha);
        if (n < 0) tavro::MostraMensagem(tavro::OProcesso(), tavro::PlataformaDosTestes(), falha);
        return n;
    });
}

}  // extern "C"
