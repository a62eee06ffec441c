#!/usr/bin/env python3
"""Writes a script of N surtitles, the same text bench_pptx exports:
make_script.py N FILE

It is written in the current format, as the editor saves it: a script in an
older one is converted when it opens and counts as unsaved work, which a
killed run leaves behind as a draft for the next start to offer."""
import sys


def script(surtitles):
    out = ["#% Formato: 2\n#% Numeração: 5 em 5\n\n"
           "#= Título: Carmen\n#= Produção: TMRV\n#= Ano: 2026\n#= Atos: I e II\n#= Versão: 3\n"
           "#= Local: Sala Grande\n\n"]
    for i in range(1, surtitles + 1):
        if i % 40 == 0:
            out.append("[TIRA]\n\n")
        if i % 25 == 0:
            out.append("# entra o coro\n")
        body = f"-Legenda {i}, **toreador**, *en garde*!\n-E a segunda linha da {i}.\n"
        out.append((f"#! Escondida {i}\n" if i % 50 == 0 else body) + "\n")
    return "".join(out)


if __name__ == "__main__":
    with open(sys.argv[2], "w", encoding="utf-8", newline="\n") as f:
        f.write(script(int(sys.argv[1])))
