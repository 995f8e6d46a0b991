// What tavro reads from the library, through its public header only: the
// files' two encodings, the catalogue of records (their fields and their
// checks' messages) and a spreadsheet's invoices. tavro keeps no copy of
// any of it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavro::cli {

// Windows-1252 and UTF-8, converted by the library.
std::string ConverteParaUtf8(std::string_view texto1252);
void AcrescentaUtf8(std::string_view texto1252, std::string& destino);
// False when the text is not valid UTF-8 or holds a character Windows-1252
// lacks; `posicao` then holds the byte offset of the fault.
bool ConverteDeUtf8(std::string_view utf8, std::string& texto1252, std::size_t* posicao = nullptr);
bool EhUtf8Valido(std::string_view texto);

// The library's records, as its catalogue describes them.
struct CampoDoCatalogo {
    std::string rotulo;   // Windows-1252, no padding
    std::string especie;  // "texto", "numero", "identificador", "data", "data e hora"
    int maximo = 0;
    int decimais = 0;
    bool obrigatorio = false;
};
struct MensagemDoCatalogo {
    int codigo = 0;
    int campo = 0;
    bool naoPreenchido = false;
    std::string descricao;  // Windows-1252
};
struct RegistroDoCatalogo {
    std::string exportacao;  // "Registro20_CAT9807"
    int leiaute = 0;         // TAVRO_CAT10207, TAVRO_CAT9807; 0: record 10, either
    int tipo = 0;
    int argumentos = 0;                   // the export's; 0 for a trailer
    std::vector<CampoDoCatalogo> campos;  // every field of its line (a trailer's computed ones too)
    std::vector<MensagemDoCatalogo> mensagens;
};
const std::vector<RegistroDoCatalogo>& Catalogo();

// A spreadsheet of invoices as the library reads it: the records of the
// invoices read whole, in the order to send, and the problems of the
// others (texts Windows-1252).
struct PlanilhaLida {
    struct Registro {
        int linha = 0;
        int tipo = 0;
        std::vector<std::string> campos;
    };
    struct Problema {
        int linha = 0, coluna = 0;
        std::string rotulo, nota, mensagem;
    };
    std::vector<Registro> registros;
    std::vector<Problema> problemas;
    int notas = 0, recusadas = 0;
    std::string cnpj, inicio, fim;  // record 10's columns
};
PlanilhaLida LePlanilha(std::string_view bytes);
// The spreadsheet's template (UTF-8, its bytes as they go to a file).
std::string ModeloPlanilha();

// The code points of Windows-1252's bytes 0x80 to 0x9F.
std::vector<unsigned> PontosDe80a9F();

}  // namespace tavro::cli
