/* A host written in plain C against the public header: proves the header is
 * C and drives the sample runs whose files the test compares with the
 * fixtures.
 *   host_c amostra-102 SAIDA ENTRADA   the CAT 102/07 sample run
 *   host_c amostra-98  SAIDA ENTRADA   the CAT 98/07 sample run
 *   host_c vazia       SAIDA ENTRADA   start and end (the empty run's log), then a
 *                                      record outside the run
 *   host_c avisos      SAIDA ENTRADA   start over the files of an earlier run
 *   host_c amostra-102-ponto | amostra-98-ponto SAIDA ENTRADA
 *                                      the sample runs as a host on Windows set to a
 *                                      decimal point sends them ("15.00"): the files
 *                                      must be the same, with the decimal comma
 *   host_c objeto      SAIDA ENTRADA   the CAT 98/07 sample through a run of its own, in
 *                                      the folder "São Paulo Ω" (made here) inside SAIDA: a
 *                                      name the ANSI code page lacks, given in UTF-8
 *   host_c retida      SAIDA ENTRADA   (Windows) the held run: chdir, rename, removal,
 *                                      a second process, the lock file
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "amostra_registros.h"
#include "tavrolib/tavrolib.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#endif

static int falhas = 0;
static char decimal = ',';

/* The sample's record of export `exportacao` (`n` fields), its amounts (the
 * fields the library's catalogue gives decimals) with the decimal separator
 * the host uses; valid until the next call. */
static const char *const *com_decimal(const char *exportacao, const char *const *campos, int n) {
    static char textos[64][48];
    static const char *r[64];
    TavroRegistroDescrito reg;
    int indice = -1;
    for (int i = 0; i < TavroCatalogoQuantidade(); ++i)
        if (TavroCatalogoRegistro(i, &reg) == 0 && strcmp(reg.exportacao, exportacao) == 0) indice = i;
    for (int c = 0; c < n && c < 64; ++c) {
        TavroCampoDescrito d;
        r[c] = campos[c];
        if (campos[c] == NULL || indice < 0 || TavroCatalogoCampo(indice, c + 1, &d) != 0 || d.decimais == 0) continue;
        snprintf(textos[c], sizeof textos[c], "%s", campos[c]);
        for (char *x = textos[c]; *x; ++x)
            if (*x == ',') *x = decimal;
        r[c] = textos[c];
    }
    return r;
}

/* A record's fields as an export's arguments. */
#define A2(r, i) r[i], r[i + 1]
#define A4(r, i) A2(r, i), A2(r, i + 2)
#define A8(r, i) A4(r, i), A4(r, i + 4)
#define A16(r, i) A8(r, i), A8(r, i + 8)
#define ARGS3(r) A2(r, 0), r[2]
#define ARGS4(r) A4(r, 0)
#define ARGS8(r) A8(r, 0)
#define ARGS11(r) A8(r, 0), A2(r, 8), r[10]
#define ARGS14(r) A8(r, 0), A4(r, 8), A2(r, 12)
#define ARGS15(r) A8(r, 0), A4(r, 8), A2(r, 12), r[14]
#define ARGS23(r) A16(r, 0), A4(r, 16), A2(r, 20), r[22]
#define ARGS35(r) A16(r, 0), A16(r, 16), A2(r, 32), r[34]
/* Sends the sample's record through its plain export, its amounts as the host types them. */
#define ENVIA(exportacao, amostra, n, tipo)                                          \
    do {                                                                          \
        static const char *const valores[] = amostra;                             \
        const char *const *r = com_decimal(#exportacao, valores, n);              \
        espera(exportacao(ARGS##n(r)), 0, tipo);                                  \
    } while (0)

static void TAVRO_CALL mostra(const char *texto) {
    fprintf(stderr, "mensagem: %s\n", texto);
    falhas++;
}

static void espera(int obtido, int esperado, const char *oque) {
    if (obtido != esperado) {
        fprintf(stderr, "%s: %d, esperado %d\n", oque, obtido, esperado);
        falhas++;
    }
}

static char *le(const char *dir, const char *nome, long *tamanho) {
    char caminho[4096];
    snprintf(caminho, sizeof caminho, "%s/%s", dir, nome);
    FILE *f = fopen(caminho, "rb");
    if (!f) return NULL;
    fseek(f, 0, SEEK_END);
    *tamanho = ftell(f);
    fseek(f, 0, SEEK_SET);
    char *b = malloc((size_t)*tamanho + 1);
    if (fread(b, 1, (size_t)*tamanho, f) != (size_t)*tamanho) *tamanho = -1;
    fclose(f);
    return b;
}

static void amostra102(void) {
    ENVIA(Registro10_CAT10207, TAVRO_AMOSTRA_10, 4, "10");
    ENVIA(Registro20_CAT10207, TAVRO_AMOSTRA_20_CAT10207, 23, "20");
    ENVIA(Registro30_CAT10207, TAVRO_AMOSTRA_30, 11, "30");
    ENVIA(Registro40_CAT10207, TAVRO_AMOSTRA_40, 14, "40");
    ENVIA(Registro50_CAT10207, TAVRO_AMOSTRA_50, 15, "50");
    ENVIA(Registro60_CAT10207, TAVRO_AMOSTRA_60, 3, "60");
    espera(Registro90_CAT10207(), 0, "90");
}

static void amostra98(void) {
    ENVIA(Registro10_CAT10207, TAVRO_AMOSTRA_10, 4, "10");
    ENVIA(Registro20_CAT9807, TAVRO_AMOSTRA_20_CAT9807, 35, "20");
    ENVIA(Registro21_CAT9807, TAVRO_AMOSTRA_21, 8, "21");
    {
        static const char *const valores[] = TAVRO_AMOSTRA_22;
        const char *const *r = com_decimal("Registro22_CAT9807", valores, 2);
        espera(Registro22_CAT9807(r[0], r[1]), 0, "22");
    }
    espera(Registro90_CAT9807(), 0, "90");
}

/* The folder SAIDA/São Paulo Ω + `resto`, made here; its UTF-8 path in `pasta`. */
static void faz_pasta(const char *saida, const char *resto, char *pasta, size_t tamanho) {
#if defined(_WIN32)
    snprintf(pasta, tamanho, "%s\\S\xC3\xA3o Paulo \xCE\xA9%s", saida, resto);
    wchar_t larga[4096];
    MultiByteToWideChar(CP_UTF8, 0, pasta, -1, larga, 4096);
    CreateDirectoryW(larga, NULL);
#else
    snprintf(pasta, tamanho, "%s/S\xC3\xA3o Paulo \xCE\xA9%s", saida, resto);
    mkdir(pasta, 0777);
#endif
}

#if defined(_WIN32)
static char visto[1024];
static void TAVRO_CALL guarda(const char *texto) { snprintf(visto, sizeof visto, "%s", texto); }
#endif

/* The CAT 98/07 sample through a run of its own, in SAIDA/São Paulo Ω;
 * then an outcome as data, in SAIDA/São Paulo Ω2. On Windows the same
 * name through the ANSI export (as a host's conversion gives it) fails
 * with the start's message, never reaching another folder. */
static int objeto(const char *saida, const char *entrada) {
    char pasta[4096], outra_pasta[4096];
    faz_pasta(saida, "", pasta, sizeof pasta);
    faz_pasta(saida, "2", outra_pasta, sizeof outra_pasta);
    TavroExecucao *e = NULL;
    char mensagem[512];
    if (TavroAbreExecucao(pasta, entrada, &e, mensagem, sizeof mensagem) != 0) {
        fprintf(stderr, "TavroAbreExecucao: %s\n", mensagem);
        return 1;
    }
    const char *r10[] = TAVRO_AMOSTRA_10;
    const char *r20[] = TAVRO_AMOSTRA_20_CAT9807;
    const char *r21[] = TAVRO_AMOSTRA_21;
    const char *r22[] = TAVRO_AMOSTRA_22;
    const char *errado[] = {"1,00", "31/02/2008"};
    TavroDesfecho *d = TavroCriaDesfecho();
    espera(TavroEnviaRegistro(e, TAVRO_CAT9807, 10, r10, 4, d), 0, "10");
    espera(TavroEnviaRegistro(e, TAVRO_CAT9807, 20, r20, 35, d), 0, "20");
    espera(TavroEnviaRegistro(e, TAVRO_CAT9807, 21, r21, 8, d), 0, "21");
    espera(TavroEnviaRegistro(e, TAVRO_CAT9807, 22, r22, 2, d), 0, "22");
    espera(TavroEnviaRegistro(e, TAVRO_CAT9807, 90, NULL, 0, d), 0, "90");
    TavroExecucao *outra = NULL;
    espera(TavroAbreExecucao(pasta, entrada, &outra, NULL, 0), -1, "the folder is held");
    TavroFechaExecucao(e);
    if (TavroAbreExecucao(outra_pasta, entrada, &e, mensagem, sizeof mensagem) == 0) {
        TavroMensagem m;
        espera(TavroEnviaRegistro(e, TAVRO_CAT9807, 22, errado, 2, d), -1, "22 errado");
        espera(TavroDesfechoMensagem(d, 0, &m), 0, "message");
        espera(m.codigo, -2, "code");
        espera(m.campo, 2, "field");
        TavroFechaExecucao(e);
    } else {
        espera(-1, 0, mensagem);
    }
    TavroLiberaDesfecho(d);
#if defined(_WIN32)
    wchar_t larga[4096];
    char ansi[4096];
    MultiByteToWideChar(CP_UTF8, 0, pasta, -1, larga, 4096);
    WideCharToMultiByte(CP_ACP, 0, larga, -1, ansi, sizeof ansi, NULL, NULL);
    DefineTratadorMensagem(guarda);
    espera(Inicia_NF_Paulista(ansi, entrada), -1, "the ANSI name of a folder the code page cannot name");
    if (strncmp(visto, "Erro. Diret\xF3rio de sa\xED" "da informado inexistente", 45) != 0) {
        fprintf(stderr, "message: %s\n", visto);
        falhas++;
    }
    DefineTratadorMensagem(mostra);
#endif
    return falhas ? 1 : 0;
}

#if defined(_WIN32)
/* The held run on Windows: a relative start followed by a change of
 * directory keeps the run in its folder; the folder cannot be renamed or
 * removed while the run holds it, and the run goes on; a second process on
 * the folder is refused; the lock file leaves with the run. */
static int retida(const char *programa, const char *saida, const char *entrada) {
    char antes[4096], trava[4096], renomeada[4096], linha[4096];
    GetCurrentDirectoryA(sizeof antes, antes);
    SetCurrentDirectoryA(saida);
    espera(Inicia_NF_Paulista(".", entrada), 0, "relative start");
    SetCurrentDirectoryA(entrada);
    espera(Registro10_CAT10207("1,00", TAVRO_AMOSTRA_CNPJ, "10/10/2007", "17/10/2007"), 0, "10 after chdir");
    snprintf(trava, sizeof trava, "%s\\.VIZorudude.trava", saida);
    snprintf(renomeada, sizeof renomeada, "%s-renomeada", saida);
    espera(GetFileAttributesA(trava) != INVALID_FILE_ATTRIBUTES, 1, "the lock file is there");
    espera(MoveFileA(saida, renomeada) != 0, 0, "rename of the held folder");
    espera(RemoveDirectoryA(saida) != 0, 0, "removal of the held folder");
    espera(Registro22_CAT9807("1,00", "12/02/2008"), 0, "22 after the attempts");
    /* A second process on the same folder. */
    snprintf(linha, sizeof linha, "\"%s\" ocupada \"%s\" \"%s\"", programa, saida, entrada);
    STARTUPINFOA si;
    PROCESS_INFORMATION pi;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    DWORD status = 1;
    if (CreateProcessA(NULL, linha, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) {
        WaitForSingleObject(pi.hProcess, INFINITE);
        GetExitCodeProcess(pi.hProcess, &status);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    espera((int)status, 0, "the second process was refused");
    Finaliza_NF_Paulista();
    espera(GetFileAttributesA(trava) == INVALID_FILE_ATTRIBUTES, 1, "the lock file left with the run");
    char arquivo[4096];
    snprintf(arquivo, sizeof arquivo, "%s\\VIZorudude.txt", saida);
    long n = 0;
    char *b = le(saida, "VIZorudude.txt", &n);
    espera(b != NULL && n > 0 && strstr(b, "22|1,00|12/02/2008") != NULL, 1, "the run's lines in its folder");
    free(b);
    SetCurrentDirectoryA(antes);
    (void)arquivo;
    return falhas ? 1 : 0;
}
#endif

int main(int argc, char **argv) {
    if (argc != 4) {
        fprintf(stderr, "uso: host_c amostra-102|amostra-98[-ponto]|vazia|avisos SAIDA ENTRADA\n");
        return 2;
    }
    const char *modo = argv[1], *saida = argv[2], *entrada = argv[3];
    DefineTratadorMensagem(mostra);
    if (strcmp(modo, "objeto") == 0) return objeto(saida, entrada);
#if defined(_WIN32)
    if (strcmp(modo, "retida") == 0) return retida(argv[0], saida, entrada);
    if (strcmp(modo, "ocupada") == 0) {
        DefineTratadorMensagem(guarda);
        return Inicia_NF_Paulista(saida, entrada) == -1 && strstr(visto, "Outra execu\xE7\xE3o") != NULL ? 0 : 1;
    }
#endif
    espera(Info_Versao(), 101, "Info_Versao");
    espera(Inicia_NF_Paulista(saida, entrada), 0, "Inicia_NF_Paulista");
    if (strstr(modo, "-ponto") != NULL) {
        decimal = '.';
        /* The version's validator answers as record 10 reads it. */
        espera(vLeiaute("1.00"), 1, "vLeiaute 1.00 under a decimal point");
        espera(vLeiaute("1,00"), 0, "vLeiaute 1,00 under a decimal point");
    }
    if (strncmp(modo, "amostra-102", 11) == 0) amostra102();
    else if (strncmp(modo, "amostra-98", 10) == 0) amostra98();
    else if (strcmp(modo, "avisos") == 0) {
        /* Leave all three files, then start again over them. */
        amostra98();
        espera(Registro90_CAT9807(), -1, "second 90");
        Finaliza_NF_Paulista();
        espera(Inicia_NF_Paulista(saida, entrada), 0, "second start");
        const char *esperado =
            "\r\n\r\n\tObserva\xE7\xE3o do Registro:\r\n"
            "\t  \tO arquivo VIZorudude.txt previamente existente foi substitu\xED" "do pelo novo arquivo gerado.\r\n"
            "\t  \tO arquivo de erro_VIZorudude.txt previamente existente foi substitu\xED" "do pelo novo arquivo gerado.\r\n"
            "\t  \tO arquivo de log_VIZorudude.txt previamente existente foi substitu\xED" "do pelo novo arquivo gerado.\r\n";
        long n = 0;
        char *erro = le(saida, "erro_VIZorudude.txt", &n);
        if (!erro || n != (long)strlen(esperado) || memcmp(erro, esperado, (size_t)n) != 0) {
            fprintf(stderr, "the notices block differs\n");
            falhas++;
        }
        free(erro);
        char *velho = le(saida, "VIZorudude.txt", &n);
        if (velho) {
            fprintf(stderr, "the old output file is still there\n");
            falhas++;
        }
        free(velho);
    } else if (strcmp(modo, "vazia") != 0) {
        fprintf(stderr, "modo desconhecido: %s\n", modo);
        return 2;
    }
    Finaliza_NF_Paulista();
    if (strcmp(modo, "vazia") == 0)
        espera(Registro10_CAT10207("1,00", TAVRO_AMOSTRA_CNPJ, "10/10/2007", "17/10/2007"), -1, "record after the end");
    if (falhas) fprintf(stderr, "%d falha(s)\n", falhas);
    return falhas ? 1 : 0;
}
