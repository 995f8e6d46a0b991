#include "conferencia.h"

#include <algorithm>
#include <array>
#include <optional>

#include "cat10207/registros.h"
#include "cat9807/registros.h"
#include "core/estado.h"
#include "core/numero.h"
#include "core/pipeline.h"
#include "core/trailer.h"
#include "registro10/registro10.h"
#include "text/cp1252.h"
#include "text/utf8.h"

namespace tavro {
namespace {

// The record of a type in a layout.
const DefRegistro* DefDe(std::string_view tipo, Leiaute leiaute) {
    if (tipo == "10") return &kRegistro10_CAT10207;
    if (leiaute == Leiaute::CAT9807) {
        if (tipo == "20") return &kRegistro20_CAT9807;
        if (tipo == "21") return &kRegistro21_CAT9807;
        if (tipo == "22") return &kRegistro22_CAT9807;
        if (tipo == "90") return &kRegistro90_CAT9807;
        return nullptr;
    }
    if (tipo == "20") return &kRegistro20_CAT10207;
    if (tipo == "30") return &kRegistro30_CAT10207;
    if (tipo == "40") return &kRegistro40_CAT10207;
    if (tipo == "50") return &kRegistro50_CAT10207;
    if (tipo == "60") return &kRegistro60_CAT10207;
    if (tipo == "90") return &kRegistro90_CAT10207;
    return nullptr;
}

// The layout a line tells by its type, and for records 20 and 90 (which
// both layouts have) by its number of fields; Ambos: it tells none.
Leiaute LeiauteDaLinha(std::string_view tipo, std::size_t campos) {
    const DefRegistro* cat10207 = DefDe(tipo, Leiaute::CAT10207);
    const DefRegistro* cat9807 = DefDe(tipo, Leiaute::CAT9807);
    if (cat10207 == cat9807) return Leiaute::Ambos;  // record 10, or an unknown type
    if (cat9807 == nullptr ||
        (cat10207 != nullptr && cat10207->campos.size() == campos && cat9807->campos.size() != campos))
        return Leiaute::CAT10207;
    if (cat10207 == nullptr || cat9807->campos.size() == campos) return Leiaute::CAT9807;
    return Leiaute::Ambos;
}

// A label as the report shows it: no padding, no final colon.
std::string RotuloLimpo(std::string_view r) {
    while (!r.empty() && (r.back() == ' ' || r.back() == ':')) r.remove_suffix(1);
    return std::string(r);
}

// The line in Windows-1252; what does not convert becomes "?". `falha`:
// the offset of the first byte that did not, if any.
std::string ParaCp1252(std::string_view t, std::optional<std::size_t>& falha) {
    std::string r;
    for (std::size_t visto = 0;;) {
        std::size_t pos = 0;
        if (ConverteDeUtf8(t, r, &pos)) return r;
        if (!falha) falha = visto + pos;
        r.push_back('?');
        t.remove_prefix(pos + 1);
        visto += pos + 1;
    }
}

struct Linha {
    std::size_t numero = 0;
    std::size_t inicio = 0, fim = 0;  // its bytes' offsets, line end included
    bool vazia = false;
    std::string texto;  // Windows-1252, without the line end
    std::vector<Achado> achados;

    std::string_view Tipo() const { return std::string_view(texto).substr(0, texto.find('|')); }
    std::size_t NumeroDeCampos() const { return static_cast<std::size_t>(std::count(texto.begin(), texto.end(), '|')); }
    // The fields after the type, as views of `texto`, into `campos`.
    void Divide(std::vector<std::string_view>& campos) const {
        campos.clear();
        std::string_view resto = texto;
        for (std::size_t barra = resto.find('|'); barra != std::string_view::npos; barra = resto.find('|')) {
            resto.remove_prefix(barra + 1);
            campos.push_back(resto.substr(0, resto.find('|')));
        }
    }
};

class Conferencia {
public:
    Conferencia(const FonteLista* cfop, const FonteLista* ncm)
        : ctx_{nota_, registros_, soma_, cfop, ncm} {}

    std::vector<Achado> Confere(std::string_view bytes) {
        LeLinhas(bytes);
        const Leiaute leiaute = LeiauteDoArquivo();
        for (Linha& l : linhas_) {
            atual_ = &l;
            if (leiaute == Leiaute::CAT9807 && l.inicio <= kLimiteArquivoCat9807 && kLimiteArquivoCat9807 < l.fim)
                Acha(Natureza::Arquivo,
                     "Arquivo acima de 500.000 bytes: " + std::to_string(bytes.size()) + " bytes, o limite do leiaute CAT 98/07");
            if (!l.vazia) ConfereRegistro(l, leiaute);
            std::stable_sort(l.achados.begin(), l.achados.end(),
                             [](const Achado& a, const Achado& b) { return a.campo < b.campo; });
            for (Achado& a : l.achados) achados_.push_back(std::move(a));
        }
        ConfereObrigatorios();
        return std::move(achados_);
    }

private:
    // The lines and the findings of their bytes.
    void LeLinhas(std::string_view bytes) {
        static constexpr std::string_view kMarca = "\xEF\xBB\xBF";
        std::size_t pos = 0;
        Linha primeira;
        primeira.numero = 1;
        if (bytes.starts_with(kMarca))
            pos = kMarca.size();
        else
            primeira.achados.push_back(
                {1, "", 0, "", Natureza::Arquivo,
                 std::string("Arquivo sem a marca de ordem de bytes do UTF-8 (EF BB BF) no início"_w)});
        std::size_t numero = 1;
        while (pos < bytes.size()) {
            Linha l = numero == 1 ? std::move(primeira) : Linha{};
            l.numero = numero;
            atual_ = &l;
            const std::size_t lf = bytes.find('\n', pos);
            std::string_view conteudo =
                bytes.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
            l.inicio = pos;
            l.fim = lf == std::string_view::npos ? bytes.size() : lf + 1;
            if (lf == std::string_view::npos) {
                Acha(Natureza::Arquivo, "Linha sem CR LF no fim"_w);
                if (conteudo.ends_with('\r')) conteudo.remove_suffix(1);
            } else if (conteudo.ends_with('\r')) {
                conteudo.remove_suffix(1);
            } else {
                Acha(Natureza::Arquivo, "Linha terminada em LF sem CR"_w);
            }
            l.vazia = conteudo.empty();
            if (l.vazia) Acha(Natureza::Arquivo, "Linha vazia"_w);
            std::optional<std::size_t> erro;
            l.texto = ParaCp1252(conteudo, erro);
            if (erro)
                Acha(Natureza::Arquivo,
                     std::string(EhUtf8Valido(conteudo) ? "Caractere sem equivalente em Windows-1252 no byte "_w
                                                        : "Sequência inválida em UTF-8 no byte "_w) +
                         std::to_string(*erro + 1) + " da linha");
            linhas_.push_back(std::move(l));
            pos = linhas_.back().fim;
            ++numero;
        }
        if (linhas_.empty() && !primeira.achados.empty()) achados_.push_back(std::move(primeira.achados.front()));
    }

    // The layout of the first line that tells one; a line of the other
    // layout is a finding, at the first such line.
    Leiaute LeiauteDoArquivo() {
        Leiaute arquivo = Leiaute::Ambos;
        for (Linha& l : linhas_) {
            if (l.vazia) continue;
            const Leiaute esta = LeiauteDaLinha(l.Tipo(), l.NumeroDeCampos());
            if (esta == Leiaute::Ambos) continue;
            if (arquivo == Leiaute::Ambos) {
                arquivo = esta;
            } else if (esta != arquivo) {
                atual_ = &l;
                Acha(Natureza::Leiaute, std::string(kMensagemOutroLeiaute).append(NomeDoLeiaute(arquivo)));
                break;
            }
        }
        return arquivo;
    }

    void ConfereRegistro(Linha& l, Leiaute leiauteDoArquivo) {
        tipo_ = l.Tipo();
        l.Divide(campos_);
        const std::size_t n = campos_.size();
        Leiaute leiaute = LeiauteDaLinha(tipo_, n);
        if (leiaute == Leiaute::Ambos)
            leiaute = leiauteDoArquivo == Leiaute::Ambos ? Leiaute::CAT10207 : leiauteDoArquivo;
        const DefRegistro* def = DefDe(tipo_, leiaute);
        if (def == nullptr) {
            // The type column holds known types only; this one is in the message.
            const std::string desconhecido = std::move(tipo_);
            tipo_.clear();
            Acha(Natureza::Leiaute, std::string("Tipo de registro desconhecido :: "_w) + desconhecido);
            primeiro_ = false;
            return;
        }
        ConfereOrdem(*def);
        const int indice = IndiceRegistro(tipo_);
        if (n != def->campos.size()) {
            Acha(Natureza::Leiaute,
                 std::string("Quantidade de campos diferente da do leiaute ")
                     .append(NomeDoLeiaute(leiaute))
                     .append(": esperados " + std::to_string(def->campos.size()) + " :: " + std::to_string(n)));
            if (def->naNota == NaNota::Abre) nota_ = EstadoNF{};
            ++registros_[static_cast<std::size_t>(indice)].OK;
            return;
        }
        const std::vector<std::string_view>& valores = campos_;
        std::string ajustado;
        for (std::size_t i = 0; i < n; ++i) ConfereCampo(def->campos[i], static_cast<int>(i) + 1, valores[i], ajustado);
        const Valores v(valores, n, ctx_);
        AplicaVerificacoes(*def, v, [&](int campo, std::string_view mensagem, std::string_view valor) {
            Acha(Natureza::Registro, std::string(mensagem).append(valor), campo, def);
        });
        if (def->calculaValores != nullptr) {
            const std::vector<std::string> esperados = def->calculaValores(ctx_);
            for (std::size_t i = 0; i < n && i < esperados.size(); ++i)
                if (valores[i] != esperados[i])
                    Acha(Natureza::Trailer,
                         std::string("Difere do que o arquivo contém: esperado "_w) + esperados[i] +
                             " :: " + std::string(valores[i]),
                         static_cast<int>(i) + 1, def);
        }
        ++registros_[static_cast<std::size_t>(indice)].OK;
        if (def->aoAceitar != nullptr) def->aoAceitar(v);
    }

    // 10 first and once, 90 last, the records of an invoice after its
    // record 20 and in their layout's order.
    void ConfereOrdem(const DefRegistro& def) {
        const int indice = IndiceRegistro(def.tipo);
        if (primeiro_ && def.tipo != "10") Acha(Natureza::Leiaute, "O arquivo deve começar pelo Registro10"_w);
        if (!primeiro_ && def.tipo == "10" && ctx_.Aceitos("10") == 0)
            Acha(Natureza::Leiaute, "O Registro10 deve ser o primeiro registro do arquivo"_w);
        primeiro_ = false;
        if (ctx_.Aceitos("90") > 0)
            Acha(Natureza::Leiaute, "Registro depois do Registro90, que deve ser o último do arquivo"_w);
        switch (def.naNota) {
            case NaNota::Abre:
                ultimoDaNota_ = indice;
                break;
            case NaNota::Dentro:
                if (ultimoDaNota_ < 0)
                    Acha(Natureza::Leiaute,
                         std::string("Registro")
                             .append(def.tipo)
                             .append(" fora de uma NF: os registros de uma NF vêm depois do seu Registro20"_w));
                else if (indice < ultimoDaNota_)
                    Acha(Natureza::Leiaute, "Quebra de sequência conforme Lógica de Ordenação Inter-Registros."_w);
                ultimoDaNota_ = std::max(ultimoDaNota_, indice);
                break;
            case NaNota::Fora:
                ultimoDaNota_ = -1;
                break;
        }
    }

    // The value must be what the library writes from it: the same after
    // normalisation, within its maximum, an amount in its one form. A value
    // the record's own check rejects (an identifier, a date that is none) is
    // named by that check alone.
    void ConfereCampo(const Campo& c, int numero, std::string_view valor, std::string& ajustado) {
        const Ajustado normal = NormalizaCampo(valor, c, kSeparadoresDoArquivo.decimal, ajustado);
        const bool dataOuIdentificador = c.especie == Especie::Identificador || c.especie == Especie::Data ||
                                         c.especie == Especie::DataHora;
        std::string msg;
        if (valor.size() > static_cast<std::size_t>(std::max(c.maximo, 0))) {
            msg = std::string("Quantidade de caracteres maior que o permitido - Permitido: "_w) +
                  std::to_string(c.maximo) + "; Passados: " + std::to_string(valor.size());
        } else if (normal.defeito == Defeito::ValorIlegivel) {
            msg = std::string(kMensagemValorIlegivel).append(valor);
        } else if (normal.defeito == Defeito::CaractereInvalido) {
            msg = std::string(kMensagemCaractereInvalido).append(valor);
        } else if (normal.valor == valor && (!c.EhValor() || valor.empty() || ValorJaEscrito(valor, c.decimais))) {
            return;
        } else if (dataOuIdentificador && !EmBranco(valor)) {
            const bool data = c.especie == Especie::Data ? LeData(valor).has_value()
                                                         : c.especie == Especie::DataHora && LeDataHora(valor).has_value();
            if (!data) return;
            msg = std::string(c.especie == Especie::Data ? "Data fora do formato DD/MM/AAAA :: "
                                                         : "Data fora do formato DD/MM/AAAA HH:MM:SS :: ")
                      .append(valor);
        } else if (c.especie != Especie::Numero) {
            msg = std::string("Texto com espaços à esquerda ou caracteres não permitidos :: "_w).append(valor);
        } else if (c.EhDigitos()) {
            msg = std::string("Número com caracteres não permitidos :: "_w).append(valor);
        } else {
            msg = std::string("Valor fora da forma: dígitos, vírgula e "_w) + std::to_string(c.decimais) +
                  " casas decimais :: " + std::string(valor);
        }
        Acha(Natureza::Campo, std::move(msg), numero, nullptr, &c);
    }

    // The mandatory types, at the last line.
    void ConfereObrigatorios() {
        const std::size_t ultima = linhas_.empty() ? 1 : linhas_.back().numero;
        for (const int i : {0, 1, 8})
            if (registros_[static_cast<std::size_t>(i)].OK == 0)
                achados_.push_back({ultima, kTipos[i], 0, "", Natureza::Registro, MensagemObrigatorio(i)});
    }

    void Acha(Natureza n, std::string_view texto, int campo = 0, const DefRegistro* def = nullptr,
              const Campo* c = nullptr) {
        std::string mensagem(texto);
        for (char& ch : mensagem)
            if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = ' ';
        if (c == nullptr && def != nullptr && campo > 0 && static_cast<std::size_t>(campo) <= def->campos.size())
            c = &def->campos[static_cast<std::size_t>(campo - 1)];
        atual_->achados.push_back({atual_->numero, tipo_, c != nullptr ? campo : 0,
                                   c != nullptr ? RotuloLimpo(c->rotulo) : "", n, std::move(mensagem)});
    }

    EstadoNF nota_;
    std::array<TRegistroStat, kNumTipos> registros_{};
    std::int64_t soma_ = 0;
    Contexto ctx_;
    std::vector<Linha> linhas_;
    std::vector<Achado> achados_;
    Linha* atual_ = nullptr;
    std::string tipo_;
    std::vector<std::string_view> campos_;  // the fields of the line being checked
    bool primeiro_ = true;
    int ultimoDaNota_ = -1;
};

}  // namespace

std::string_view NomeDaNatureza(Natureza n) {
    switch (n) {
        case Natureza::Arquivo:
            return "arquivo";
        case Natureza::Leiaute:
            return "leiaute";
        case Natureza::Campo:
            return "campo";
        case Natureza::Registro:
            return "registro";
        case Natureza::Trailer:
            return "trailer";
    }
    return "";
}

std::vector<Achado> ConfereConteudo(std::string_view bytes, const FonteLista* cfop, const FonteLista* ncm) {
    return Conferencia(cfop, ncm).Confere(bytes);
}

std::string LinhaDoRelatorio(const Achado& a) {
    std::string r = std::to_string(a.linha);
    r.append("\t").append(a.tipo).append("\t");
    if (a.campo > 0) r.append(std::to_string(a.campo));
    r.append("\t").append(a.rotulo).append("\t").append(NomeDaNatureza(a.natureza)).append("\t").append(a.mensagem);
    return r;
}

}  // namespace tavro
