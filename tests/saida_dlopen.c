/* A host that registers an exit handler ending the run, and only then
 * loads the library with dlopen (as fiscal plug-ins are loaded): its
 * handler runs after the library's own. The process must end, with the
 * run's log written.
 *   saida_dlopen BIBLIOTECA SAIDA ENTRADA   (exit 0: ended, log written)
 */
#include <dlfcn.h>
#include <stdint.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

typedef int32_t (*Inicia)(const char *, const char *);
typedef int32_t (*Registro10)(const char *, const char *, const char *, const char *);
typedef void (*Finaliza)(void);

static Finaliza finaliza;

static void fim(void) {
    if (finaliza) finaliza();
}

int main(int argc, char **argv) {
    if (argc != 4) return 2;
    const pid_t filho = fork();
    if (filho == 0) {
        atexit(fim);
        void *h = dlopen(argv[1], RTLD_NOW);
        if (!h) return 3;
        /* dlsym gives an object pointer: copied into the function pointers, as POSIX allows. */
        Inicia inicia;
        Registro10 r10;
        void *p = dlsym(h, "Inicia_NF_Paulista");
        memcpy(&inicia, &p, sizeof p);
        p = dlsym(h, "Registro10_CAT10207");
        memcpy(&r10, &p, sizeof p);
        p = dlsym(h, "Finaliza_NF_Paulista");
        memcpy(&finaliza, &p, sizeof p);
        if (inicia(argv[2], argv[3]) != 0) return 4;
        if (r10("1,00", "11222333000181", "01/12/2026", "31/12/2026") != 0) return 5;
        exit(0);
    }
    /* The child must end within ten seconds. */
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        if (waitpid(filho, &status, WNOHANG) == filho) {
            char log[4096];
            snprintf(log, sizeof log, "%s/log_VIZorudude.txt", argv[2]);
            struct stat st;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                fprintf(stderr, "the host ended with status %d\n", status);
                return 1;
            }
            if (stat(log, &st) != 0) {
                fprintf(stderr, "no log: the run was not ended\n");
                return 1;
            }
            return 0;
        }
        usleep(100000);
    }
    kill(filho, SIGKILL);
    fprintf(stderr, "the host hung at exit\n");
    return 1;
}
