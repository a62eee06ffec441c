#include "app/UiStart.h"
#include "remote/network/NetworkStart.h"
#include "shell/Shell.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("Uso: ombrel-vadoduzi [opções] [guião…]\n\n"
                        "  --help                     mostra esta ajuda\n%s",
                        qUtf8Printable(ombrel::remote::networkHelp()));
            return 0;
        }
    return ombrel::shell::run(argc, argv, ombrel::shell::vadoduziConfig(), ombrel::app::startUi,
                              ombrel::app::prepareUi);
}
