#include "trailer.h"

#include <cstdio>
#include <string>

#include "estado.h"
#include "gravacao.h"
#include "text/cp1252.h"

namespace tavro {

std::string ContagemAceitos(const Contexto& ctx, std::string_view tipo) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%05lld", static_cast<long long>(ctx.Aceitos(tipo)));
    return buf;
}

std::string MensagemObrigatorio(int indice) {
    std::string msg("-");
    msg.append(std::to_string(indice + 1)).append(" Registro").append(kTipos[indice]);
    msg.append(" obrigatório :: O arquivo deve conter pelo menos 1 registro deste tipo"_w);
    return msg;
}

void VerificaObrigatorios(EstadoBiblioteca& estado) {
    auto& ex = estado.execucao;
    for (int i = 0; i < kNumTipos; ++i) {
        const auto& r = ex.TabRegistros[static_cast<std::size_t>(i)];
        if (!r.Obrigatorio || r.OK != 0) continue;
        const std::string mensagem = MensagemObrigatorio(i);
        ex.ListaErros.push_back(mensagem);
        // The file lacks a type: told with the trailer's outcome, as a message
        // of no field, with the type's own code (not the number its text
        // starts with, which is the type's place among the run's types).
        const int tipo = (kTipos[i][0] - '0') * 10 + (kTipos[i][1] - '0');
        if (ex.GuardaDesfecho)
            ex.UltimoDesfecho.Acrescenta(TAVRO_CODIGO_TIPO_AUSENTE(tipo), mensagem, 0, TipoDeMensagem::Erro, {});
        GravaErros(estado);
    }
}

constexpr Verificacao kUmTrailerPorArquivo =
    Regra("-1   Só deve haver 1(um) Registro90 no arquivo da NF :: Função Registro90 chamada mais de 1(uma) vez"_w,
          [](const Valores& v) { return v.Ctx().Aceitos("90") > 0; });

}  // namespace tavro
