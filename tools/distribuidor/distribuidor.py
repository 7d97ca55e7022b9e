#!/usr/bin/python3
"""The sample distributor: an FTP server on loopback laid out as the distributor's.

    distribuidor.py [--pasta PASTA] [--porta PORTA] [--usuario U] [--senha S] [--loja N]

Lays out PASTA when it does not exist: "Entrada" (what the stores send), "Saida" (master data,
catalogue, stock and promotion packages of the branch) and one folder per store code (7 digits)
for the store's own packages, then serves it until stopped. Runs on Debian's interpreter, which
has pyftpdlib.
"""

import argparse
import pathlib
import subprocess
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

GERADOR = pathlib.Path(__file__).resolve().parents[1] / "gerador" / "gera_pacotes.py"

# The account constant of the distributor's FTP server, user name and password alike.
CONTA = "enorva40"

# Saida also holds a program update; the program folder it names is a store's Windows folder
# whose last part is the folder the desk runs from (build/bin under ./run).
PASTA_PROGRAMAS = "C:\\e-Norva\\bin\\"


def gera(saida, tipo, *argumentos):
    subprocess.run([sys.executable, str(GERADOR), "--pasta", str(saida), tipo, *argumentos],
                   check=True, stdout=subprocess.DEVNULL)


def prepara(pasta, filial, loja, uf):
    """The folders and a first set of packages for one store of one branch."""
    saida = pasta / "Saida"
    (pasta / "Entrada").mkdir(parents=True)
    saida.mkdir()
    (saida / f"{loja:07d}").mkdir()
    gera(saida, "cadastro", "--filial", str(filial), "--loja", str(loja))
    gera(saida, "catalogo", "--filial", str(filial), "--uf", uf, "--produtos", "2000")
    gera(saida, "estoque", "--filial", str(filial), "--uf", uf, "--produtos", "2000")
    gera(saida, "promocoes", "--filial", str(filial), "--uf", uf, "--produtos", "2000", "--loja", str(loja))
    gera(saida, "atualizacao", "--pasta-programas", PASTA_PROGRAMAS)


def main(argv):
    analisador = argparse.ArgumentParser(description="Distribuidora de exemplo em FTP local.")
    analisador.add_argument("--pasta", required=True, help="pasta do servidor")
    analisador.add_argument("--porta", type=int, default=2121)
    analisador.add_argument("--usuario", default=CONTA)
    analisador.add_argument("--senha", default=CONTA)
    analisador.add_argument("--filial", type=int, default=1001)
    analisador.add_argument("--loja", type=int, default=1234)
    analisador.add_argument("--uf", default="RS")
    args = analisador.parse_args(argv)

    pasta = pathlib.Path(args.pasta).resolve()
    if not pasta.exists():
        prepara(pasta, args.filial, args.loja, args.uf)

    autorizador = DummyAuthorizer()
    autorizador.add_user(args.usuario, args.senha, str(pasta), perm="elradfmwMT")
    manipulador = FTPHandler
    manipulador.authorizer = autorizador
    manipulador.passive_ports = range(60000, 60100)
    servidor = FTPServer(("127.0.0.1", args.porta), manipulador)
    print(f"Distribuidora de exemplo em ftp://127.0.0.1:{args.porta} ({pasta})", flush=True)
    servidor.serve_forever()


if __name__ == "__main__":
    main(sys.argv[1:])
