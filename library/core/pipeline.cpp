#include "pipeline.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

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

// Cuts to the maximum, with its observation.
std::string_view CortaNoMaximo(std::string_view ajustado, const Campo& c) {
    const std::size_t maximo = c.maximo > 0 ? static_cast<std::size_t>(c.maximo) : 0;
    if (ajustado.size() <= maximo) return ajustado;
    auto& ex = Execucao();
    std::string& obs = ex.ListaObs.Abre();
    AcrescentaRotulo(obs, c);
    obs += "\tQuantidade de caracteres maior que o permitido - Permitido: ";
    obs += std::to_string(c.maximo);
    obs += "; Passados: ";
    obs += std::to_string(ajustado.size());
    ex.ListaObs.Fecha();
    return ajustado.substr(0, maximo);
}

// The start of each report line of a record: "\t", the padded label, "\t".
// Made once per record type, from its constant table, and kept; only the
// records' turn (under the library's lock) reads or makes them.
class PrefixosDoRelatorio {
public:
    explicit PrefixosDoRelatorio(const DefRegistro& def) : def_(&def) {
        std::vector<std::size_t> inicios;
        for (const Campo& c : def.campos) {
            inicios.push_back(texto_.size());
            texto_.push_back('\t');
            AcrescentaRotulo(texto_, c);
            texto_.push_back('\t');
            filtrados_.push_back(!c.EhValor());
        }
        inicios.push_back(texto_.size());
        for (std::size_t i = 0; i + 1 < inicios.size(); ++i)
            prefixos_.push_back(std::string_view(texto_).substr(inicios[i], inicios[i + 1] - inicios[i]));
    }
    PrefixosDoRelatorio(const PrefixosDoRelatorio&) = delete;
    PrefixosDoRelatorio& operator=(const PrefixosDoRelatorio&) = delete;
    const DefRegistro* Def() const { return def_; }
    // Whether the field's normaliser is a filter that drops every byte below
    // 32 (a text or a plain number; an amount is read, not filtered).
    bool Filtrado(std::size_t i) const { return filtrados_[i] != 0; }
    std::string_view operator[](std::size_t i) const { return prefixos_[i]; }

private:
    const DefRegistro* def_;
    std::string texto_;
    std::vector<unsigned char> filtrados_;
    std::vector<std::string_view> prefixos_;  // views of texto_, which never moves again
};

const PrefixosDoRelatorio& PrefixosDe(const DefRegistro& def) {
    static std::vector<std::unique_ptr<PrefixosDoRelatorio>> feitos;
    for (const auto& p : feitos)
        if (p->Def() == &def) return *p;
    return *feitos.emplace_back(std::make_unique<PrefixosDoRelatorio>(def));
}

// The report line of a field: label, the value as received, the adjusted one.
void AcrescentaLinhaDoRelatorio(std::string_view prefixo, std::string_view recebido, std::string_view ajustado,
                                bool recebidoSemControle) {
    static constexpr std::string_view kSeta = " -> ";
    char* d = Execucao().ListaRelatorio.Acrescenta(prefixo.size() + recebido.size() + kSeta.size() + ajustado.size());
    std::memcpy(d, prefixo.data(), prefixo.size());
    d += prefixo.size();
    // The value as received, but a line break in it would break the error
    // file's blocks apart: CR and LF are shown as spaces.
    if (!recebido.empty()) std::memcpy(d, recebido.data(), recebido.size());
    if (!recebidoSemControle && TemControle(recebido))
        std::replace_if(d, d + recebido.size(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    d += recebido.size();
    std::memcpy(d, kSeta.data(), kSeta.size());
    d += kSeta.size();
    if (!ajustado.empty()) std::memcpy(d, ajustado.data(), ajustado.size());
}

std::int32_t Executa(const DefRegistro& def, std::initializer_list<const char*> argumentos, std::size_t& recebidos) {
    if (!VerificaInicio()) return -1;
    auto& ex = Execucao();
    plataforma::Buffer& buffer = BufferDeListas();
    plataforma::Plataforma& so = So();
    const FonteLista cfop{ex.ArqCFOP, so, buffer}, ncm{ex.ArqNCM, so, buffer};
    const plataforma::Separadores separadores = SeparadoresAtuais();
    Contexto ctx{NotaAtual(), ex.TabRegistros, ex.SomaNFVCCentavos, &cfop, &ncm, separadores};
    std::vector<std::string> calculados;
    if (def.calculaValores != nullptr) calculados = def.calculaValores(ctx);
    // The values as received, each measured once.
    const std::size_t nCampos = def.campos.size();
    std::vector<std::string_view>& recebido = Rascunho().recebidos;
    recebido.resize(nCampos);
    if (def.calculaValores != nullptr)
        for (std::size_t i = 0; i < nCampos; ++i) recebido[i] = i < calculados.size() ? calculados[i] : std::string_view();
    else
        for (std::size_t i = 0; i < nCampos; ++i)
            recebido[i] = i < argumentos.size() ? Texto(argumentos.begin()[i]) : std::string_view();
    // The adjusted values: views of what was received, or of the strings,
    // reused from record to record, where a value had to be rewritten.
    std::vector<std::string>& copias = Rascunho().ajustados;
    if (copias.size() < def.campos.size()) copias.resize(def.campos.size());
    std::vector<std::string_view>& ajustados = Rascunho().valores;
    ajustados.resize(nCampos);
    for (std::size_t i = 0; i < nCampos; ++i) {
        const Campo& c = def.campos[i];
        const std::string_view valor = recebido[i];
        recebidos += valor.size();
        ajustados[i] = CortaNoMaximo(NormalizaCampo(valor, c, separadores, copias[i]), c);
    }
    const Valores valores(ajustados, def.campos.size(), ctx);
    // The report (title and a line per field) is written only in a block of
    // the error file: it is made when the record turns out to need one.
    const auto relata = [&] {
        if (!ex.ListaRelatorio.empty()) return;
        ex.ListaRelatorio.Abre().append("REGISTRO ").append(def.tipo);
        ex.ListaRelatorio.Fecha();
        const PrefixosDoRelatorio& prefixos = PrefixosDe(def);
        // A value kept whole (the adjusted value is the text received
        // itself) holds no byte below 32: a text or a plain number passed a
        // filter that drops them all, an amount is digits and the separator.
        const bool separadorVisivel = static_cast<unsigned char>(separadores.decimal) >= 32;
        for (std::size_t i = 0; i < def.campos.size(); ++i) {
            const bool inteiro = ajustados[i].data() == recebido[i].data() && ajustados[i].size() == recebido[i].size();
            AcrescentaLinhaDoRelatorio(prefixos[i], recebido[i], ajustados[i],
                                       inteiro && (separadorVisivel || prefixos.Filtrado(i)));
        }
    };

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
    if (!ex.ListaErros.empty() || !ex.ListaObs.empty()) relata();
    if (ex.ListaErros.empty()) {
        // The type, then "|" and each adjusted value, written in one piece.
        std::string& linha = Rascunho().linha;
        std::size_t tamanho = def.tipo.size() + valores.size();
        for (std::size_t i = 0; i < valores.size(); ++i) tamanho += valores[i].size();
        linha.resize(tamanho);
        char* d = linha.data();
        std::memcpy(d, def.tipo.data(), def.tipo.size());
        d += def.tipo.size();
        for (std::size_t i = 0; i < valores.size(); ++i) {
            *d++ = '|';
            const std::string_view v = valores[i];
            if (!v.empty()) std::memcpy(d, v.data(), v.size());
            d += v.size();
        }
        if (GravaSaida(linha)) {
            ++stat.OK;
            if (def.aoAceitar != nullptr) def.aoAceitar(valores);
            resultado = 0;
        } else {
            // Not in the file, so not accepted: it is reported like any
            // rejected record and changes no state.
            relata();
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

std::string_view AjustaTexto(std::string_view recebido, std::string& ajustado) {
    if (recebido.empty()) return recebido;
    const std::string_view t = SemBrancosEsquerda(recebido);
    if (!RemoveAlfaMuda(t)) return t;
    RemoveAlfa(t, ajustado);
    return ajustado;
}

std::string_view AjustaNumero(std::string_view recebido, const Campo& campo, plataforma::Separadores sep,
                              std::string& ajustado) {
    if (campo.EhValor()) {
        // An amount keeps the regional decimal separator, whatever it is, and
        // loses the grouping one; it is rounded on its digits as typed. When
        // it does not read, the filtered text stays as it is. Typed as digits
        // and the decimal separator only (the usual case), the filter would
        // keep every byte: it reads at once.
        if (ValorJaEscrito(recebido, campo.decimais, sep.decimal)) return recebido;
        if (FormataDigitado(recebido, campo.decimais, ajustado, sep)) return ajustado;
        RemoveNumValor(recebido, sep.decimal, sep.grupo, ajustado);
        FormataDigitado(ajustado, campo.decimais, ajustado, sep);
        return ajustado;
    }
    if (!RemoveNumMuda(recebido)) return recebido;
    RemoveNum(recebido, ajustado);
    return ajustado;
}

std::string_view NormalizaCampo(std::string_view recebido, const Campo& campo, plataforma::Separadores sep,
                                std::string& ajustado) {
    return campo.especie == Especie::Texto ? AjustaTexto(recebido, ajustado)
                                           : AjustaNumero(recebido, campo, sep, ajustado);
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
