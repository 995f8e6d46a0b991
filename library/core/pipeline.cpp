#include "pipeline.h"

#include <cstdint>
#include <cstring>

#include "estado.h"
#include "execucao.h"
#include "gravacao.h"
#include "numero.h"
#include "text/cp1252.h"
#include "text/filtros.h"
#include "text/texto.h"

namespace tavro {
namespace {

// The label padded with spaces to its width.
void AcrescentaRotulo(std::string& s, const Campo& c) {
    static constexpr std::string_view kEspacos = "                                                                ";
    s.append(c.rotulo);
    std::size_t falta = c.largura > static_cast<int>(c.rotulo.size()) ? static_cast<std::size_t>(c.largura) - c.rotulo.size() : 0;
    for (; falta > kEspacos.size(); falta -= kEspacos.size()) s.append(kEspacos);
    s.append(kEspacos.substr(0, falta));
}

// Cuts to the maximum (with its observation) and adds the report line.
void Finaliza(std::string_view recebido, std::string& ajustado, const Campo& c) {
    auto& ex = Execucao();
    const std::size_t maximo = c.maximo > 0 ? static_cast<std::size_t>(c.maximo) : 0;
    if (ajustado.size() > maximo) {
        std::string& obs = ex.ListaObs.Abre();
        AcrescentaRotulo(obs, c);
        obs += "\tQuantidade de caracteres maior que o permitido - Permitido: ";
        obs += std::to_string(c.maximo);
        obs += "; Passados: ";
        obs += std::to_string(ajustado.size());
        ex.ListaObs.Fecha();
        ajustado.resize(maximo);
    }
    std::string& linha = ex.ListaRelatorio.Abre();
    linha.push_back('\t');
    AcrescentaRotulo(linha, c);
    linha.push_back('\t');
    // The value as received, but a line break in it would break the error
    // file's blocks apart: CR and LF are shown as spaces.
    const std::size_t inicio = linha.size();
    linha.append(recebido);
    if (!recebido.empty() && (std::memchr(recebido.data(), '\r', recebido.size()) != nullptr ||
                              std::memchr(recebido.data(), '\n', recebido.size()) != nullptr))
        for (std::size_t i = inicio; i < linha.size(); ++i)
            if (linha[i] == '\r' || linha[i] == '\n') linha[i] = ' ';
    linha.append(" -> ");
    linha.append(ajustado);
    ex.ListaRelatorio.Fecha();
}

std::int32_t Executa(const DefRegistro& def, std::initializer_list<const char*> argumentos, std::size_t& recebidos) {
    if (!VerificaInicio()) return -1;
    auto& ex = Execucao();
    ex.ListaRelatorio.Abre().append("REGISTRO ").append(def.tipo);
    ex.ListaRelatorio.Fecha();

    const FonteLista cfop = ListaCFOP(), ncm = ListaNCM();
    Contexto ctx{NotaAtual(), ex.TabRegistros, ex.SomaNFVCCentavos, &cfop, &ncm, SeparadoresAtuais()};
    std::vector<std::string> calculados;
    if (def.calculaValores != nullptr) calculados = def.calculaValores(ctx);
    auto recebido = [&](std::size_t i) -> std::string_view {
        if (def.calculaValores != nullptr) return i < calculados.size() ? calculados[i] : std::string_view();
        return i < argumentos.size() ? Texto(argumentos.begin()[i]) : std::string_view();
    };
    // The adjusted values live in strings reused from record to record.
    std::vector<std::string>& ajustados = Rascunho().ajustados;
    if (ajustados.size() < def.campos.size()) ajustados.resize(def.campos.size());
    for (std::size_t i = 0; i < def.campos.size(); ++i) {
        const Campo& c = def.campos[i];
        const std::string_view valor = recebido(i);
        recebidos += valor.size();
        if (c.especie == Especie::Texto)
            AjustaTexto(valor, c, ajustados[i]);
        else
            AjustaNumero(valor, c, ajustados[i]);
    }
    const Valores valores(ajustados, def.campos.size(), ctx);

    const int indice = IndiceRegistro(def.tipo);
    if (HaRegistroPosterior(indice + 1))
        ex.ListaObs.emplace_back("\tQuebra de sequência conforme Lógica de Ordenação Inter-Registros."_w);

    AplicaVerificacoes(def, valores, [&](int, std::string_view mensagem, std::string_view valor) {
        ex.ListaErros.Abre().append(mensagem).append(valor);
        ex.ListaErros.Fecha();
    });

    TRegistroStat vazio;
    TRegistroStat& stat = indice >= 0 ? ex.TabRegistros[static_cast<std::size_t>(indice)] : vazio;

    // What the record's own checks cannot see: whether its invoice was
    // written, and whether the trailer can still hold it.
    const auto leiaute = static_cast<std::size_t>(def.leiaute);
    if (def.naNota == NaNota::Dentro && ex.NotaRejeitada[leiaute])
        ex.ListaErros.emplace_back("-99   Registro20 da NF rejeitado: este registro não foi gravado"_w);
    if (def.naNota != NaNota::Fora &&
        (stat.OK >= kMaximoPorTipo || (def.excedeTrailer != nullptr && def.excedeTrailer(valores))))
        ex.ListaErros.emplace_back("-98   Limite do Registro90 excedido: este registro não foi gravado"_w);

    if (!ex.ListaObs.empty()) ++stat.Obs;

    std::int32_t resultado = -1;
    if (ex.ListaErros.empty()) {
        std::string& linha = Rascunho().linha;
        linha.assign(def.tipo);
        for (std::size_t i = 0; i < valores.size(); ++i) {
            linha.push_back('|');
            linha.append(valores[i]);
        }
        if (GravaSaida(linha)) {
            ++stat.OK;
            if (def.aoAceitar != nullptr) def.aoAceitar(valores);
            resultado = 0;
        } else {
            // Not in the file, so not accepted: it is reported like any
            // rejected record and changes no state.
            ex.ListaErros.emplace_back("-97   Registro não gravado: erro ao escrever no arquivo de saída"_w);
        }
    }
    if (resultado != 0) {
        GravaErros();
        ++stat.Erros;
    }
    if (def.naNota == NaNota::Abre) ex.NotaRejeitada[leiaute] = resultado != 0;
    if (def.aoFinal != nullptr) {
        try {
            def.aoFinal();
        } catch (...) {
            EsvaziaListas();  // out of memory half way: the next record starts clean
        }
    }
    return resultado;
}

}  // namespace

void NormalizaCampo(std::string_view recebido, const Campo& campo, plataforma::Separadores sep, std::string& ajustado) {
    if (campo.especie == Especie::Texto) {
        RemoveAlfa(SemBrancosEsquerda(recebido), ajustado);
    } else if (campo.decimais == 2 || campo.decimais == 3 || campo.decimais == 4) {
        // An amount keeps the regional decimal separator, whatever it is, and
        // loses the grouping one; it is rounded on its digits as typed. When
        // it does not read, the filtered text stays as it is.
        RemoveNumValor(recebido, sep.decimal, sep.grupo, ajustado);
        FormataDigitado(ajustado, campo.decimais, ajustado, sep);
    } else {
        RemoveNum(recebido, ajustado);
    }
}

void AjustaTexto(std::string_view recebido, const Campo& campo, std::string& ajustado) {
    NormalizaCampo(recebido, campo, {}, ajustado);
    Finaliza(recebido, ajustado, campo);
}

void AjustaNumero(std::string_view recebido, const Campo& campo, std::string& ajustado) {
    NormalizaCampo(recebido, campo, SeparadoresAtuais(), ajustado);
    Finaliza(recebido, ajustado, campo);
}

bool HaRegistroPosterior(int primeiro) {
    const auto& tab = Execucao().TabRegistros;
    for (int i = primeiro < 0 ? 0 : primeiro; i < kNumTipos; ++i)
        if (tab[static_cast<std::size_t>(i)].OK != 0) return true;
    return false;
}

std::int32_t ExportaRegistro(const DefRegistro& def, std::initializer_list<const char*> argumentos) {
    std::int32_t resultado = -1;
    std::size_t recebidos = 0;
    try {
        resultado = Executa(def, argumentos, recebidos);
    } catch (...) {
        // Out of memory half way: the next record must start with empty lists.
        EsvaziaListas();
        recebidos = SIZE_MAX;
    }
    AparaMemoriaDepoisDoRegistro(recebidos);
    return resultado;
}

}  // namespace tavro
