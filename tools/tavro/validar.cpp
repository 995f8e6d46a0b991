// tavro validar: one value through an exported validator.
#include "validar.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "caminho.h"
#include "tavrolib/tavrolib.h"
#include "biblioteca.h"
#include "validation/validadores.h"

namespace tavro::cli {
namespace {

// One row per validator type: valores is how many values the command takes after the type, and
// exactly one of um or dois is called, depending on whether there are one or two values. Rows with
// both pointers null (cpf, cnpj, cep, data, cfop, ncm) are checked by name in Valida instead.
struct Validador {
    std::string_view nome;
    int valores;
    TAVRO_BOOL(TAVRO_CALL* um)(const char*);
    TAVRO_BOOL(TAVRO_CALL* dois)(const char*, const char*);
    std::string_view ajuda;
};

const Validador kValidadores[] = {
    {"cpf", 1, nullptr, nullptr, "CPF de 11 dígitos, como um registro o aceita (a pontuação é retirada antes)"},
    {"cnpj", 1, nullptr, nullptr, "CNPJ de 14 dígitos, como um registro o aceita (a pontuação é retirada antes)"},
    {"uf", 1, vUF, nullptr, "sigla da UF (ou EX)"},
    {"cep", 2, nullptr, vCEP_UF, "CEP de 8 dígitos e a UF: cep 01310100 SP"},
    {"data", 1, nullptr, nullptr,
     "data DD/MM/AAAA, como um registro a aceita (ano de quatro dígitos, de 1900 em diante)"},
    {"cst", 1, vCST, nullptr, "código de situação tributária"},
    {"cfop", 1, nullptr, nullptr, "CFOP de cfop.res (veja --listas)"},
    {"ncm", 1, nullptr, nullptr, "NCM de ncm.res (veja --listas)"},
    {"leiaute", 1, vLeiaute, nullptr, "versão do leiaute: 1,00"},
    {"funcao", 1, vFunc_Reg, nullptr, "função do registro 20: I, R ou C"},
    {"justificativa", 2, nullptr, vxJust, "justificativa e função: obrigatória quando a função é C"},
    {"tiponf", 1, vtpNF, nullptr, "tipo da NF: 0 ou 1"},
    {"frete", 1, vInd_tipo_frete, nullptr, "modalidade do frete: 0 ou 1"},
    {"serie", 1, vSerie_NFVC, nullptr, "série da NFVC: 1, 2 ou 3"},
    {"entrega", 1, vEntrega_Domicilio, nullptr, "entrega em domicílio: 1 ou 2"},
    {"prazo", 1, vRealiza_Venda_Prazo, nullptr, "venda a prazo: 1 ou 2"},
    {"receita", 1, vTipo_Receita, nullptr, "tipo de receita: 1, 2 ou 3"},
};

// The code lists of the folder given, read by the library: no run is
// started, no file is written.
bool NaLista(const std::string& listas, const char* lista, const std::string& valor) {
    // Only a result of 1 counts as found, so any other result from the library, including a
    // failure to read the folder, reads as not in the list.
    return TavroCodigoNaLista(listas.c_str(), lista, valor.c_str()) == 1;
}

// Arguments arrive as UTF-8 and are converted before reaching the validators. If the text is not
// valid UTF-8, or the conversion fails, the argument is passed on unchanged.
std::string ParaCp1252(const std::string& s) {
    std::string r;
    if (EhUtf8Valido(s) && ConverteDeUtf8(s, r)) return r;
    return s;
}

}  // namespace

namespace {

// Drops the punctuation allowed in identifiers and CEPs, so "123.456.789-09" becomes
// "12345678909". At the first character that is neither a digit nor one of . / - or space, the
// input is returned untouched, so the validator sees it and reports it as not only digits.
std::string SoDigitos(std::string_view s) {
    std::string r;
    for (char c : s)
        if (c >= '0' && c <= '9')
            r.push_back(c);
        else if (c != '.' && c != '/' && c != '-' && c != ' ')
            return std::string(s);  // not just punctuation
    return r;
}

// The library's reason, in words.
std::string EmPalavras(Motivo m, std::string_view quais, const std::string& a, const std::string& b) {
    // Turns a Motivo into a message. Since a has already been stripped to digits, its size is the
    // digit count the message reports. Any other value, including Nenhum, gives an empty string.
    switch (m) {
        case Motivo::EmBranco:
            return "em branco";
        case Motivo::NaoSoDigitos:
            return "o " + std::string(quais) + " deve ter só dígitos (e pontuação)";
        case Motivo::QuantidadeDigitos:
            return "o " + std::string(quais) + " tem " + std::to_string(a.size()) + " dígito(s); são " +
                   (quais == "CPF"    ? "11"
                    : quais == "CNPJ" ? "14"
                    : quais == "CEP"  ? "8"
                                      : "11 ou 14");
        case Motivo::DigitoRepetido:
            return "um só dígito repetido";
        case Motivo::DigitoVerificador:
            return "dígito verificador errado";
        case Motivo::ValorBaixo:
            return "o CEP deve ser maior que 01000000";
        case Motivo::UFDesconhecida:
            return "UF desconhecida: " + ConverteParaUtf8(b);
        case Motivo::CEPDeOutraUF:
            return "o CEP " + a + " não é da UF " + ConverteParaUtf8(b);
        case Motivo::Nenhum:
            break;
    }
    return "";
}

// Why a value that failed is invalid: the library's own reason where it
// gives one, else what the rule expects.
std::string Explica(const Validador& v, const std::string& a, const std::string& b, const std::string& listas) {
    // Valida rejects any CPF that is not 11 digits before the library runs. A 14-digit value
    // therefore gets a fixed message here, because the library's CPF-or-CNPJ reason may not cover
    // it.
    if (v.nome == "cpf")
        return a.size() == 14 ? "o CPF tem 14 dígito(s); são 11"
                              : EmPalavras(MotivoDoIdentificador(a, Identificador::CPFouCNPJ), "CPF", a, b);
    if (v.nome == "cnpj") return EmPalavras(MotivoDoIdentificador(a, Identificador::CNPJ), "CNPJ", a, b);
    if (v.nome == "cep") return EmPalavras(MotivoDoCEP(a, b), "CEP", a, b);
    if (v.nome == "uf") return "UF desconhecida";
    // If the date would pass with any year, the year is what is wrong. Otherwise the DD/MM/AAAA
    // shape decides between a date that does not exist and a date in the wrong form.
    if (v.nome == "data") {
        if (DataValidaDeAnoQualquer(a)) return "o ano deve ter quatro dígitos, de 1900 em diante";
        const bool forma = a.size() == 10 && a[2] == '/' && a[5] == '/';
        return forma ? "essa data não existe" : "a data deve ser DD/MM/AAAA";
    }
    // The message names the list file that was searched: the listas folder joined with cfop.res or
    // ncm.res.
    if (v.nome == "cfop" || v.nome == "ncm")
        return "não está em " + Utf8(Caminho(listas) / (std::string(v.nome) + ".res"));
    return "esperado: " + std::string(v.ajuda);
}

}  // namespace

// Each type name is padded with spaces to a 15-column field so the help texts line up.
void AjudaValidar(std::ostream& out) {
    out << "Tipos de `tavro validar TIPO VALOR [VALOR2]`:\n";
    for (const auto& v : kValidadores) out << "  " << v.nome << std::string(15 - v.nome.size(), ' ') << v.ajuda << '\n';
}

// Exit codes: 0 when the value is valid, 1 when it is invalid (with the reason on out), and 2 for
// usage errors (no type, unknown type, wrong value count), which are reported on std::cerr.
// args[0] is the type and the rest are its values.
int Valida(const std::vector<std::string>& args, const std::string& listas, std::ostream& out) {
    if (args.empty()) {
        AjudaValidar(std::cerr);
        return 2;
    }
    for (const auto& v : kValidadores) {
        if (v.nome != args[0]) continue;
        // This count check also guarantees that args[1], and args[2] for two-value types, exist
        // before they are read.
        if (static_cast<int>(args.size()) - 1 != v.valores) {
            std::cerr << "tavro: validar " << v.nome << " espera " << v.valores << " valor(es): " << v.ajuda << '\n';
            return 2;
        }
        std::string a = ParaCp1252(args[1]);
        const std::string b = v.valores == 2 ? ParaCp1252(args[2]) : std::string();
        // Punctuation is stripped after the encoding conversion, so only the digits reach both the
        // validator and Explica.
        if (v.nome == "cpf" || v.nome == "cnpj" || v.nome == "cep") a = SoDigitos(a);
        bool ok;
        // A CPF or CNPJ as a record accepts it: its exact number of digits,
        // not one digit repeated, the check digits right.
        if (v.nome == "cpf")
            ok = a.size() == 11 && IdentificadorValido(a, Identificador::CPFouCNPJ);
        else if (v.nome == "cnpj")
            ok = IdentificadorValido(a, Identificador::CNPJ);
        else if (v.nome == "cep")
            ok = MotivoDoCEP(a, b) == Motivo::Nenhum;
        else if (v.nome == "data")
            ok = DataValida(a);  // as records read dates, stricter than IsVIZorududeDate
        else if (v.nome == "cfop")
            ok = NaLista(listas, "cfop", a);
        else if (v.nome == "ncm")
            ok = NaLista(listas, "ncm", a);
        else
            ok = v.um != nullptr ? v.um(a.c_str()) == 1 : v.dois(a.c_str(), b.c_str()) == 1;
        if (ok)
            out << "válido\n";
        else
            out << "inválido: " << Explica(v, a, b, listas) << '\n';
        // Types are matched by name in table order, so the first row with that name wins.
        return ok ? 0 : 1;
    }
    std::cerr << "tavro: tipo desconhecido: " << args[0] << "\n";
    AjudaValidar(std::cerr);
    return 2;
}

}  // namespace tavro::cli
