/* A host that loads the library with dlopen (as fiscal plug-ins are
 * loaded), starts a run, sends record 10, unloads the library and loads it
 * again: the same run goes on (the CAT 98/07 sample's other records are
 * accepted), Finaliza_NF_Paulista writes its log, the file is the
 * fixture's, and a new run then starts in that folder.
 *   recarga_dlopen BIBLIOTECA SAIDA ENTRADA FIXTURES   (exit 0: all held)
 */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef int32_t (*Inicia)(const char *, const char *);
typedef int32_t (*Registro10)(const char *, const char *, const char *, const char *);
typedef int32_t (*Registro20)(const char *, const char *, const char *, const char *, const char *, const char *,
                              const char *, const char *, const char *, const char *, const char *, const char *,
                              const char *, const char *, const char *, const char *, const char *, const char *,
                              const char *, const char *, const char *, const char *, const char *, const char *,
                              const char *, const char *, const char *, const char *, const char *, const char *,
                              const char *, const char *, const char *, const char *, const char *);
typedef int32_t (*Registro21)(const char *, const char *, const char *, const char *, const char *, const char *,
                              const char *, const char *);
typedef int32_t (*Registro22)(const char *, const char *);
typedef int32_t (*Registro90)(void);
typedef void (*Finaliza)(void);

static const char *CNPJ = "11222333000181";
static int falhas = 0;

/* dlsym gives an object pointer: copied into the function pointer, as POSIX allows. */
static void *funcao(void *h, const char *nome) {
    void *p = dlsym(h, nome);
    if (!p) {
        fprintf(stderr, "%s not found\n", nome);
        exit(3);
    }
    return p;
}
#define LIGA(h, tipo, var, nome) \
    tipo var;                    \
    do {                         \
        void *p_ = funcao(h, nome); \
        memcpy(&var, &p_, sizeof p_); \
    } while (0)

static void espera(int obtido, int esperado, const char *oque) {
    if (obtido != esperado) {
        fprintf(stderr, "%s: %d, esperado %d\n", oque, obtido, esperado);
        falhas++;
    }
}

static int iguais(const char *a, const char *b) {
    FILE *fa = fopen(a, "rb"), *fb = fopen(b, "rb");
    int r = fa != NULL && fb != NULL;
    while (r) {
        int ca = fgetc(fa), cb = fgetc(fb);
        if (ca != cb) r = 0;
        if (ca == EOF || cb == EOF) break;
    }
    if (fa) fclose(fa);
    if (fb) fclose(fb);
    return r;
}

int main(int argc, char **argv) {
    if (argc != 5) return 2;
    const char *biblioteca = argv[1], *saida = argv[2], *entrada = argv[3], *fixtures = argv[4];
    void *h = dlopen(biblioteca, RTLD_NOW);
    if (!h) return 3;
    {
        LIGA(h, Inicia, inicia, "Inicia_NF_Paulista");
        LIGA(h, Registro10, r10, "Registro10_CAT10207");
        espera(inicia(saida, entrada), 0, "start");
        espera(r10("1,00", CNPJ, "10/10/2007", "17/10/2007"), 0, "10");
    }
    dlclose(h);
    h = dlopen(biblioteca, RTLD_NOW);
    if (!h) return 3;
    LIGA(h, Inicia, inicia, "Inicia_NF_Paulista");
    LIGA(h, Registro20, r20, "Registro20_CAT9807");
    LIGA(h, Registro21, r21, "Registro21_CAT9807");
    LIGA(h, Registro22, r22, "Registro22_CAT9807");
    LIGA(h, Registro90, r90, "Registro90_CAT9807");
    LIGA(h, Finaliza, finaliza, "Finaliza_NF_Paulista");
    espera(r20("1", "123456", "123456789", "10/10/2007", "10/10/2007", CNPJ, "Empresa Exemplo Ltda", "Rua das Flores",
               "123", "Loja", "Centro", "S\xE3o Paulo", "SP", "01310100", "55501234", "15,00", "0,00", "0,00", "0,00",
               "0,00", "Texto Livre", "15,00", "Texto Livre", "Texto Livre", "2", NULL, NULL, NULL, NULL, NULL, NULL,
               "2", "15,00", "15,00", "0"),
           0, "20 after reloading");
    espera(r21("1", "123456", "1", "Descricao da mercadoria", "Kg", "1,00", "1,00", "1,00"), 0, "21 after reloading");
    espera(r22("1,00", "12/02/2008"), 0, "22 after reloading");
    espera(r90(), 0, "90 after reloading");
    finaliza();
    char obtido[4096], esperado[4096];
    const char *nomes[] = {"VIZorudude.txt", "log_VIZorudude.txt"};
    for (int i = 0; i < 2; ++i) {
        snprintf(obtido, sizeof obtido, "%s/%s", saida, nomes[i]);
        snprintf(esperado, sizeof esperado, "%s/%s", fixtures, nomes[i]);
        if (!iguais(obtido, esperado)) {
            fprintf(stderr, "%s differs from the fixture (or is missing)\n", nomes[i]);
            falhas++;
        }
    }
    /* The folder's lock went with the run: a new one starts there. */
    espera(inicia(saida, entrada), 0, "a new start in the same folder");
    finaliza();
    dlclose(h);
    return falhas == 0 ? 0 : 1;
}
