#!/usr/bin/python3
"""Packages of the sample distributor, as the desk receives them.

    gera_pacotes.py [--pasta PASTA] [--senha SENHA] [--semente N] TIPO [opções do tipo]

Writes the packages of the kind into PASTA (password ZIP archives named "40_C..." holding one
fixed-width text file in Windows-1252 with CR LF) and prints on standard output, as JSON, the
packages written and what each holds. The same seed gives the same packages.
"""

import argparse
import json
import random
import sys

sys.dont_write_bytecode = True  # run from the source tree by the tests: leave nothing in it

import pacotes  # noqa: E402
import pedidos  # noqa: E402,F401  (each module of kinds registers its kinds)
import loja  # noqa: E402,F401
import notas  # noqa: E402,F401
import pedidos_importados  # noqa: E402,F401
import devolucoes  # noqa: E402,F401
import catalogo  # noqa: E402,F401
import promocoes  # noqa: E402,F401
import itens  # noqa: E402,F401
import atualizacao  # noqa: E402,F401


def main(argv):
    analisador = argparse.ArgumentParser(description="Gera pacotes da distribuidora de exemplo.")
    analisador.add_argument("--pasta", default=".", help="pasta onde os pacotes são gravados")
    analisador.add_argument("--senha", help="senha dos pacotes (padrão: a do sistema)")
    analisador.add_argument("--semente", type=int, default=1, help="semente dos sorteios")
    tipos = analisador.add_subparsers(dest="tipo", required=True, metavar="TIPO")
    for nome, (ajuda, argumentos, _) in sorted(pacotes.TIPOS.items()):
        argumentos(tipos.add_parser(nome, help=ajuda))
    args = analisador.parse_args(argv)

    gera = pacotes.TIPOS[args.tipo][2]
    feitos = gera(args, random.Random(args.semente))
    pacotes.grava_todos(feitos, args.pasta, args.senha or pacotes.senha_padrao())
    json.dump({"pacotes": [p.descricao() for p in feitos]}, sys.stdout, ensure_ascii=False, indent=1)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main(sys.argv[1:])
