/*
 * Runs the shell with this program's configuration and its UI functions.
 */
#include "app/UiStart.h"
#include "shell/Shell.h"

int main(int argc, char **argv)
{
    return ombrel::shell::run(argc, argv, ombrel::shell::duvarivozezaConfig(), ombrel::app::startUi,
                              ombrel::app::prepareUi);
}
