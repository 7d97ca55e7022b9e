"""The distributor's program update ("40_CAX"): the instruction file "instrucoes.ini", program
files, and table files of the desk's engine.

A table file is one SQLite file laid out as core/db writes it: the table under its upper-case name
with the engine's declared column types, its indexes (the primary one named "$PRIMARIO", text
columns under the PTBR collation), and the engine's structure table "__ESTRUTURA" listing them.
"""

import pathlib
import sqlite3
import tempfile

from pacotes import executa_com_senha, nome_pacote, numero, tipo

# MENSAGENS_RECEBIMENTO as the data model defines it: (name, declared type, required).
MENSAGENS = (
    "MENSAGENS_RECEBIMENTO",
    [("CODIGO_DA_ENT_COMERCIAL_2", "DOUBLE", True),
     ("DATA_DE_RECEBIMENTO", "TIMESTAMP_REAL", True),
     ("TEXTO", "VARCHAR(255)", False)],
    [("", "CODIGO_DA_ENT_COMERCIAL_2;DATA_DE_RECEBIMENTO", 3)],
)

NOVIDADES = "e-Norva: nova versão.\r\nAs mensagens recebidas da distribuidora foram mantidas.\r\n"

# Latin-1 letters U+00C0..U+00FF folded to their base letter, lower case; "\0" keeps the letter.
DOBRA_LATIN1 = ("aaaaaaaceeeeiiii" "dnooooo\0ouuuuy\0\0" "aaaaaaaceeeeiiii" "dnooooo\0ouuuuy\0y")


def dobra(c):
    if "A" <= c <= "Z":
        return c.lower()
    if "\u00c0" <= c <= "\u00ff" and DOBRA_LATIN1[ord(c) - 0xC0] != "\0":
        return DOBRA_LATIN1[ord(c) - 0xC0]
    return c


def compara_ptbr(a, b):
    """The engine's PTBR collation: case and accents folded, then the exact UTF-8 bytes."""
    for ca, cb in zip(a, b):
        da, db = ord(dobra(ca)), ord(dobra(cb))
        if da != db:
            return -1 if da < db else 1
    if len(a) != len(b):
        return -1 if len(a) < len(b) else 1
    ba, bb = a.encode("utf-8"), b.encode("utf-8")
    return (ba > bb) - (ba < bb)


def grava_tabela(caminho, definicao, linhas=()):
    nome, campos, indices = definicao
    textos = {c for c, declarado, _ in campos if declarado.startswith(("VARCHAR", "MEMO_TEXT", "FMTMEMO_TEXT"))}
    con = sqlite3.connect(caminho, isolation_level=None)
    con.create_collation("PTBR", compara_ptbr)
    con.execute("BEGIN")
    colunas = ",".join(f'"{c}" {declarado}' + (" NOT NULL" if obrigatorio else "") for c, declarado, obrigatorio in campos)
    con.execute(f'CREATE TABLE "{nome}"({colunas})')
    con.execute("CREATE TABLE __ESTRUTURA(TIPO TEXT, NOME TEXT, CAMPOS TEXT, OPCOES INTEGER)")
    for indice, lista, opcoes in indices:
        partes = [f'"{c}"' + (" COLLATE PTBR" if c in textos else "") + (" DESC" if opcoes & 4 else "")
                  for c in lista.split(";")]
        unico = "UNIQUE " if opcoes & 3 else ""
        con.execute(f'CREATE {unico}INDEX "{indice or "$PRIMARIO"}" ON "{nome}"({",".join(partes)})')
        con.execute("INSERT INTO __ESTRUTURA VALUES('I',?,?,?)", (indice, lista, opcoes))
    for linha in linhas:
        con.execute(f'INSERT INTO "{nome}" VALUES({",".join("?" * len(campos))})', linha)
    con.execute("COMMIT")
    con.close()


def argumentos_atualizacao(p):
    p.add_argument("--versao", type=int, default=4071, help="versão curta do programa novo (padrão 4071)")
    p.add_argument("--pasta-programas", default="C:\\e-Norva\\",
                   help="pasta dos programas como a loja a tem (a última parte dá o nome)")
    p.add_argument("--programa", action="append",
                   help="arquivo de programa levado no pacote (repetível; padrão: um Novidades.txt)")


class PacoteAtualizacao:
    def __init__(self, nome, programas, pasta_programas):
        self.nome = nome
        self.programas = programas
        self.pasta_programas = pasta_programas

    def instrucoes(self):
        linhas = ["[e-Norva - atualização de versão]"]
        linhas += [f"{pathlib.Path(p).name}={self.pasta_programas}" for p in self.programas or ["Novidades.txt"]]
        linhas += ["", "[TABELAS]", f"{MENSAGENS[0]}=UPDATE"]
        return linhas

    def grava(self, pasta, senha):
        destino = pathlib.Path(pasta).resolve() / self.nome
        with tempfile.TemporaryDirectory() as temporaria:
            conteudo = pathlib.Path(temporaria)
            (conteudo / "instrucoes.ini").write_bytes("".join(l + "\r\n" for l in self.instrucoes()).encode("cp1252"))
            arquivos = [str(conteudo / "instrucoes.ini")]
            if self.programas:
                arquivos += [str(pathlib.Path(p).resolve()) for p in self.programas]
            else:
                (conteudo / "Novidades.txt").write_bytes(NOVIDADES.encode("cp1252"))
                arquivos.append(str(conteudo / "Novidades.txt"))
            grava_tabela(str(conteudo / f"{MENSAGENS[0]}.DB"), MENSAGENS)
            arquivos.append(str(conteudo / f"{MENSAGENS[0]}.DB"))
            if destino.exists():
                destino.unlink()
            executa_com_senha(["zip", "-q", "-j", "-P", senha, str(destino), *arquivos])

    def descricao(self):
        return {"nome": self.nome, "instrucoes": self.instrucoes(), "tabelas": [MENSAGENS[0]]}


@tipo("atualizacao", "atualização de versão do programa, com instruções, programas e tabelas (40_CAX)",
      argumentos_atualizacao)
def gera_atualizacao(args, aleatorio):
    nome = nome_pacote("AX", 0, 0, "-" + numero(args.versao, 10))
    return [PacoteAtualizacao(nome, args.programa, args.pasta_programas)]
