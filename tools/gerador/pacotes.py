"""The frame every kind of package fills in: fixed-width fields, package names, the text file in
Windows-1252 with CR LF, the password ZIP, and the registry of kinds.

A kind is one function registered with @tipo: it receives the parsed arguments and a seeded
random generator and returns the packages it made (Pacote), each with its lines and a summary of
what it holds, which the command prints as JSON so that tests can compare it with what the desk
imported.
"""

import datetime
import os
import pathlib
import re
import subprocess
import tempfile

RAIZ = pathlib.Path(__file__).resolve().parents[2]

# kind name -> (help text, function that adds its arguments, function that makes its packages)
TIPOS = {}


def tipo(nome, ajuda, argumentos):
    """Registers the function below as the generator of the kind `nome`."""

    def registra(gera):
        TIPOS[nome] = (ajuda, argumentos, gera)
        return gera

    return registra


def executa_com_senha(comando):
    """Runs zip or unzip with "-P" and the package password; a failure tells the tool, its exit
    code and its complaint, never the command line, which carries the password."""
    feito = subprocess.run(comando, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if feito.returncode != 0:
        queixa = feito.stderr.decode("utf-8", "replace").strip()
        if "-P" in comando:
            queixa = queixa.replace(comando[comando.index("-P") + 1], "******")
        raise RuntimeError(f"{comando[0]} terminou com o código {feito.returncode}: {queixa}")


def senha_padrao():
    """The package password the desk uses when its settings name none."""
    fonte = (RAIZ / "core" / "Pacotes.cpp").read_text(encoding="utf-8")
    achado = re.search(r'QStringLiteral\("Senha"\),\s*QStringLiteral\("([^"]+)"\)', fonte)
    if not achado:
        raise SystemExit("senha dos pacotes não encontrada em core/Pacotes.cpp")
    return achado.group(1)


# --- Fixed-width fields ---------------------------------------------------------------------

def numero(valor, largura):
    """A whole number with leading zeros; one that does not fit is an error, never cut."""
    texto = str(int(valor)).zfill(largura)
    if len(texto) != largura or int(valor) < 0:
        raise ValueError(f"{valor} não cabe em {largura} dígitos")
    return texto


def centavos(valor, largura):
    """An amount as an integer number of hundredths."""
    return numero(round(valor * 100), largura)


def texto(valor, largura):
    """Text left-aligned, padded with blanks and cut to the width."""
    return str(valor)[:largura].ljust(largura)


def data(d):
    return d.strftime("%d%m%Y")


def data_hora(dt):
    return dt.strftime("%d%m%Y%H%M%S")


def le_data_hora(valor):
    return datetime.datetime.strptime(valor, "%d%m%Y%H%M%S")


def confere_registro(linha, largura):
    if len(linha) != largura:
        raise ValueError(f"registro de {len(linha)} caracteres, esperados {largura}: {linha!r}")
    return linha


# --- Packages -------------------------------------------------------------------------------

def nome_pacote(tipo_pacote, filial, loja, resto):
    """"40_C" + kind (2 letters) + branch (7) + store (7) + the kind's own characters + ".ZIP"."""
    return f"40_C{tipo_pacote}{numero(filial, 7)}{numero(loja, 7)}{resto}.ZIP"


class Pacote:
    def __init__(self, nome, linhas, resumo):
        self.nome = nome
        self.linhas = linhas
        self.resumo = resumo

    @property
    def arquivo(self):
        return self.nome[: -len(".ZIP")] + ".TXT"

    def grava(self, pasta, senha):
        """Writes the ZIP into `pasta` with its one text file; nothing else is left behind."""
        conteudo = "".join(linha + "\r\n" for linha in self.linhas).encode("cp1252")
        destino = pathlib.Path(pasta).resolve() / self.nome
        with tempfile.TemporaryDirectory() as temporaria:
            caminho = pathlib.Path(temporaria) / self.arquivo
            caminho.write_bytes(conteudo)
            if destino.exists():
                destino.unlink()
            executa_com_senha(["zip", "-q", "-j", "-P", senha, str(destino), str(caminho)])

    def descricao(self):
        return {"nome": self.nome, "arquivo": self.arquivo, **self.resumo}


def grava_todos(pacotes, pasta, senha):
    os.makedirs(pasta, exist_ok=True)
    for pacote in pacotes:
        pacote.grava(pasta, senha)
