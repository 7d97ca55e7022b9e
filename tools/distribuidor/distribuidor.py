#!/usr/bin/python3
"""The sample distributor: an FTP server on loopback laid out as the distributor's.

    distribuidor.py --pasta PASTA [--porta PORTA] [--usuario U] [--senha S] [--filial N] [--loja N]
                    [--uf UF] [--sem-pacotes | --pacotes TIPO,...] [--versao N] [--recusa MÁSCARA]
                    [--derruba MÁSCARA] [--corta MÁSCARA] [--some MÁSCARA] [--cala MÁSCARA]
                    [--trava-lista PASTA] [--recusa-lista PASTA] [--conta-loja U:S ...] [--sem-mlsd]
                    [--segura TIPO ... [--segura-s N]] [--sem-resposta MÁSCARA] [--trunca MÁSCARA]
                    [--nomes-brutos] [--registra-comandos ARQUIVO] [--dele-421 MÁSCARA]
                    [--duas-respostas COMANDO] [--lista-sem-fim PASTA] [--congela MÁSCARA]
                    [--hora-local ZONA] [--um-cliente SEGUNDOS] [--estilo-lista ESTILO]
                    [--ilegivel MÁSCARA]
                    [--proxy TIPO [--conta-proxy U:S] [--destino SERVIDOR] [--comandos-proxy ARQUIVO]]

Lays out PASTA when it does not exist: "Entrada" (what the stores send), "Saida" (the store's
master data and the catalogue, stock and promotion packages it asks for: the catalogue of the
Simples stores, "_SN", when its master data say so; a newer program, "40_CAX" of version --versao,
only when --pacotes names "atualizacao"; --pacotes names the kinds laid out, none with
--sem-pacotes) and one folder per store code (7 digits) under "Saida" for the store's own
packages, then serves it until stopped. The server does not expand wildcards; listings come as
LIST, NLST and MLSD, or only LIST and NLST with --sem-mlsd (no MLSD, MLST, nor MLST in FEAT), as
servers such as vsftpd answer.

What a store sends is answered: an order file ("CPD" + branch + store + order number + ".ZIP" in
"Entrada") with an order-return package for that order ("40_CRP...ZIP" in the store's folder),
serving every item in full; an import-order request ("CTE...ZIP") with an imported order
("40_CTS...ZIP" in the store's folder); a registration notice ("CIO...ZIP", the store code in
characters 11 to 17) with the store's master data ("40_CAD...ZIP" in "Saida"), of the server's
branch and state (--filial, --uf), as are the master data laid out at the start; for a store
other than --loja, whose packages are laid out at the start, only once the packages of the kinds
laid out that it asks for and "Saida" lacks are there. For tests,
--recusa refuses uploads whose name matches the mask (answer 550), --derruba drops the connection
when such an upload begins, --corta sends only half of a matching file as if it were whole, and
--some makes a matching file vanish when it is asked for, and --cala keeps a matching upload
without answering it; --trava-lista never answers the listing of a folder of that name and writes
"lista-travada" in the working folder when one is asked, and --recusa-lista refuses it (550).
--segura holds the first reply of one kind for --segura-s seconds (5) and writes "segurando-" +
the kind in the working folder when it begins: saudacao (the greeting), stor and retr (the 226
after a transfer), lista (the 226 after a listing), dele, quit. --sem-resposta closes the
connection, without the 226, once a matching upload has arrived whole; --trunca keeps only the
first half of a matching upload. A store's own account (--conta-loja, for the exchange with the
store's management system) logs in to a folder of its own, "Lojas/" + user. --hora-local
answers MDTM and LIST in the local time of ZONA (a TZ value such as "America/Sao_Paulo"), as
vsftpd does with use_localtime=YES; MLSD stays in UTC. --um-cliente takes one client at a time,
as a server limited to one does, and keeps counting a closed connection for SEGUNDOS: meanwhile a
new connection is greeted with "421 There are too many connected users, please try later." and closed.
--estilo-lista writes LIST in another style that servers use: iso ("ls -l --time-style=long-iso",
"2026-12-13 10:00"), pt (what "ls -l" prints under pt_BR, "dez 13 10:00") or eplf ("+m...,r,s...,"
a tab and the name); --ilegivel lists the files that match the mask with a date in no style
that a client knows ("13.12.2026 10:00").
--nomes-brutos keeps the bytes of names that are not UTF-8 as they are, in commands and
listings, as servers on Windows-1252 disks do. --registra-comandos writes every command
received, one a line (passwords as "******"), to ARQUIVO. --dele-421 answers the DELE of a
matching file with 421, keeps the connection open and resets it at the next command.
--duas-respostas answers the first command of that name twice, which puts every later reply
one step behind. --lista-sem-fim makes the listing of a folder of that name endless. --congela
stops the server's process (SIGSTOP) when a matching upload is asked for, writing "congelado"
in the working folder first.

With --proxy the server stands as an FTP proxy in front of the distributor: before the login it
takes only the login sequence of that kind of proxy (below; the proxy's own USER and PASS come
first when --conta-proxy is given, except for usuario-senha, which carries them in its USER and
PASS), naming the server --destino, and then serves as the distributor. The commands received up
to the login are written, one a line, to --comandos-proxy, with every password as "******".
    aberto        OPEN servidor, USER u, PASS s
    site          SITE servidor, USER u, PASS s
    transparente  USER u, PASS s
    usuario-site  USER u@servidor, PASS s
    usuario-senha USER u@usuario-do-proxy@servidor, PASS s@senha-do-proxy
Runs on Debian's interpreter, which has
pyftpdlib.
"""

import argparse
import fnmatch
import itertools
import json
import os
import pathlib
import random
import signal
import socket
import struct
import stat
import subprocess
import sys
import tempfile
import threading
import time

from pyftpdlib.authorizers import AuthenticationFailed, DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import BufferedIteratorProducer, FTPHandler
from pyftpdlib.log import logger
from pyftpdlib.servers import FTPServer

PASTA_GERADOR = pathlib.Path(__file__).resolve().parents[1] / "gerador"
GERADOR = PASTA_GERADOR / "gera_pacotes.py"
sys.dont_write_bytecode = True
sys.path.insert(0, str(PASTA_GERADOR))

import pacotes  # noqa: E402
import pedidos  # noqa: E402,F401  (registers the order kinds)

# The account constant of the distributor's FTP server, user name and password alike.
CONTA = "enorva40"

# Saida also holds a program update; the program folder it names is a store's Windows folder
# whose last part is the folder the desk runs from (build/bin under ./run).
PASTA_PROGRAMAS = "C:\\e-Norva\\bin\\"


def gera(saida, tipo, *argumentos):
    """Writes packages of the kind into saida; the packages as the generator describes them."""
    feito = subprocess.run([sys.executable, str(GERADOR), "--pasta", str(saida), tipo, *argumentos],
                           check=True, stdout=subprocess.PIPE)
    return json.loads(feito.stdout)["pacotes"]


# A program update restarts the desk outside ./run, which then no longer has its distributor:
# laid out only when asked for.
TIPOS_DA_LOJA = ("catalogo", "estoque", "promocoes")  # what a store asks for, by its master data
TIPOS_PADRAO = ("cadastro", *TIPOS_DA_LOJA)
TIPOS_PREPARADOS = (*TIPOS_PADRAO, "atualizacao")


def cadastro(saida, filial, loja, uf):
    """Writes the store's master data into saida; its values."""
    return gera(saida, "cadastro", "--filial", str(filial), "--loja", str(loja), "--uf", uf)[0]["lojas"][0]["valores"]


def pacotes_da_loja(saida, filial, loja, valores, tipos):
    """The catalogue, stock and promotion packages that the store of these master data asks for,
    of the kinds named, where "Saida" has none of that name yet."""
    uf = valores["UF"]
    simples = valores.get("OPTANTE_SIMPLES_NACIONAL") == "S"
    produtos = ("--filial", str(filial), "--uf", uf, "--produtos", "2000")
    procurados = {
        "catalogo": (f"40_CPC{filial:07d}*{uf}{'_SN' if simples else ''}.ZIP",
                     (*produtos, "--simples") if simples else produtos),
        "estoque": (f"40_CPE{filial:07d}*{uf}.ZIP", produtos),
        "promocoes": (f"40_CPM{filial:07d}*.ZIP", (*produtos, "--loja", str(loja))),
    }
    for tipo, (mascara, argumentos) in procurados.items():
        if tipo in tipos and not any(saida.glob(mascara)):
            gera(saida, tipo, *argumentos)


def prepara(pasta, filial, loja, uf, tipos, versao):
    """The folders and a first set of packages of the kinds named for one store of one branch."""
    saida = pasta / "Saida"
    (pasta / "Entrada").mkdir(parents=True)
    saida.mkdir()
    (saida / f"{loja:07d}").mkdir()
    if set(tipos) & {"cadastro", *TIPOS_DA_LOJA}:
        with tempfile.TemporaryDirectory() as temporaria:
            valores = cadastro(saida if "cadastro" in tipos else temporaria, filial, loja, uf)
        pacotes_da_loja(saida, filial, loja, valores, tipos)
    if "atualizacao" in tipos:
        gera(saida, "atualizacao", "--pasta-programas", PASTA_PROGRAMAS, "--versao", str(versao))


# --- Answers to what the stores send --------------------------------------------------------

def le_pedido(texto):
    """Branch, store, order number and (product, quantity) items of an order file."""
    filial = loja = numero = None
    itens = []
    for linha in texto.decode("cp1252").split("\r\n"):
        if linha.startswith("1"):
            loja, filial, numero = int(linha[1:8]), int(linha[8:15]), int(linha[15:26])
        elif linha.startswith("2"):
            itens.append((int(linha[26:40]), int(linha[40:45])))
    if numero is None:
        raise ValueError("arquivo de pedido sem o registro do pedido")
    return filial, loja, numero, itens


def responde_pedido(arquivo, saida, senha):
    """Writes the order-return package of an order file received into the store's folder."""
    with tempfile.TemporaryDirectory() as temporaria:
        pacotes.executa_com_senha(["unzip", "-q", "-o", "-P", senha, str(arquivo), "-d", temporaria])
        texto = next(pathlib.Path(temporaria).iterdir()).read_bytes()
    filial, loja, numero, itens = le_pedido(texto)
    argumentos = ["--filial", str(filial), "--loja", str(loja), "--pedido", str(numero)]
    for produto, quantidade in itens:
        argumentos += ["--item", f"{produto}:{quantidade}:{quantidade}"]
    analisador = argparse.ArgumentParser()
    ajuda, define, gera_retorno = pacotes.TIPOS["retorno"]
    define(analisador)
    feitos = gera_retorno(analisador.parse_args(argumentos), random.Random(numero))
    pacotes.grava_todos(feitos, saida / f"{loja:07d}", senha)
    return [p.nome for p in feitos]


def responde_importacao(arquivo, saida):
    """An imported order for an import-order request ("CTE" + branch + store + counter)."""
    filial, loja = int(arquivo.name[3:10]), int(arquivo.name[10:17])
    gera(saida / f"{loja:07d}", "importados", "--filial", str(filial), "--loja", str(loja), "--itens", "2")


def responde_instalacao(arquivo, saida, filial, uf, tipos):
    """The store's master data for a registration notice (the store code is in its name), once the
    packages the store will ask for are there."""
    loja = int(arquivo.name[10:17])
    if set(tipos) & set(TIPOS_DA_LOJA):
        with tempfile.TemporaryDirectory() as temporaria:
            pacotes_da_loja(saida, filial, loja, cadastro(temporaria, filial, loja, uf), tipos)
    cadastro(saida, filial, loja, uf)


MESES_PT = ("jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez")
SEIS_MESES = 180 * 24 * 60 * 60


class PastaListada(AbstractedFS):
    """LIST in the style of --estilo-lista, the files of --ilegivel with a date unread, and MLSD
    in UTC whatever the local time of LIST and MDTM (--hora-local), as RFC 3659 has it."""

    def format_mlsx(self, *args, **kwargs):
        canal = self.cmd_channel
        local, canal.use_gmt_times = canal.use_gmt_times, True
        try:
            yield from super().format_mlsx(*args, **kwargs)
        finally:
            canal.use_gmt_times = local

    def format_list(self, basedir, listing, ignore_err=True):
        canal = self.cmd_channel
        if not canal.estilo_lista and not canal.ilegivel:
            yield from super().format_list(basedir, listing, ignore_err)
            return
        for nome in listing:
            try:
                st = self.lstat(os.path.join(basedir, nome))
            except OSError:
                continue
            yield (self.linha(nome, st) + "\r\n").encode("utf8", canal.unicode_errors)

    def linha(self, nome, st):
        canal = self.cmd_channel
        if canal.estilo_lista == "eplf":
            tipo = "/" if stat.S_ISDIR(st.st_mode) else "r"
            return f"+i{st.st_ino},m{int(st.st_mtime)},{tipo},s{st.st_size},\t{nome}"
        quando = (time.gmtime if canal.use_gmt_times else time.localtime)(st.st_mtime)
        recente = time.time() - st.st_mtime <= SEIS_MESES
        if canal.ilegivel and fnmatch.fnmatch(nome, canal.ilegivel):
            data = time.strftime("%d.%m.%Y %H:%M", quando)
        elif canal.estilo_lista == "iso":
            data = time.strftime("%Y-%m-%d %H:%M", quando)
        else:
            mes = MESES_PT[quando.tm_mon - 1] if canal.estilo_lista == "pt" else time.strftime("%b", quando)
            data = f"{mes} {quando.tm_mday:2d} " + (time.strftime("%H:%M", quando) if recente else f" {quando.tm_year}")
        return f"{stat.filemode(st.st_mode)}    1 ftp      ftp      {st.st_size:8d} {data} {nome}"


TIPOS_PROXY = ("aberto", "site", "transparente", "usuario-site", "usuario-senha")
COMANDO_DESTINO = {"aberto": "OPEN", "site": "SITE"}  # the command that names the server


class Distribuidora(FTPHandler):
    recusa = None
    derruba = None
    corta = None
    some = None
    cala = None
    trava_lista = None
    tipos = ()
    recusa_lista = None
    filial = 1001
    loja = 1234
    uf = "RS"
    senha_pacotes = None
    auth_failed_timeout = 0.2
    segura = ()
    segurados = set()
    segura_s = 5.0
    sem_resposta = None
    trunca = None
    ultimo_comando = None
    recebendo = None
    proxy = None
    conta_proxy = None
    destino = None
    comandos_proxy = None
    registra_comandos = None
    dele_421 = None
    duas_respostas = None
    lista_sem_fim = None
    congela = None
    reseta_no_proximo = False
    duplica = False
    um_cliente = None
    estilo_lista = None
    ilegivel = None
    clientes = 0
    liberado_em = 0.0
    contado = False

    def on_connect(self):
        if self.um_cliente is not None:
            if Distribuidora.clientes or time.monotonic() < Distribuidora.liberado_em + self.um_cliente:
                self.respond("421 There are too many connected users, please try later.")
                return self.close_when_done()
            Distribuidora.clientes += 1
            self.contado = True
        self.proxy_logado = not self.conta_proxy or self.proxy == "usuario-senha"
        self.usuario_proxy = None
        self.destino_dado = self.proxy not in COMANDO_DESTINO

    def on_disconnect(self):
        if self.contado:
            self.contado = False
            Distribuidora.clientes -= 1
            Distribuidora.liberado_em = time.monotonic()

    def handle(self):
        if "saudacao" in self.segura and "saudacao" not in Distribuidora.segurados:
            Distribuidora.segurados.add("saudacao")
            pathlib.Path("segurando-saudacao").touch()
            return self.ioloop.call_later(self.segura_s, super().handle)
        return super().handle()

    def respond(self, resp, logfun=logger.debug):
        if self.duplica:
            self.duplica = False
            super().respond(resp, logfun)
        recebido = resp.startswith("226") and self.ultimo_comando == "STOR" and self.recebendo
        if recebido and self.trunca and fnmatch.fnmatch(recebido.name, self.trunca):
            recebido.write_bytes(recebido.read_bytes()[: recebido.stat().st_size // 2])
        if recebido and self.sem_resposta and fnmatch.fnmatch(recebido.name, self.sem_resposta):
            # Closed out of the data channel's own closing, which is still under way.
            return self.ioloop.call_later(0, self.close)
        tipos = {"STOR": "stor", "RETR": "retr", "LIST": "lista", "MLSD": "lista", "NLST": "lista"}
        tipo = tipos.get(self.ultimo_comando) if resp.startswith("226") else None
        if resp.startswith("250") and self.ultimo_comando == "DELE":
            tipo = "dele"
        if tipo in self.segura and tipo not in Distribuidora.segurados:
            Distribuidora.segurados.add(tipo)
            pathlib.Path("segurando-" + tipo).touch()
            return self.ioloop.call_later(self.segura_s, self.responde_depois, resp, logfun)
        return super().respond(resp, logfun)

    def responde_depois(self, resp, logfun):
        if not self._closed:
            super().respond(resp, logfun)

    def ftp_QUIT(self, line):
        if "quit" in self.segura and "quit" not in Distribuidora.segurados:
            Distribuidora.segurados.add("quit")
            pathlib.Path("segurando-quit").touch()
            return self.ioloop.call_later(self.segura_s, super().ftp_QUIT, line)
        return super().ftp_QUIT(line)

    def pre_process_command(self, line, cmd, arg):
        self.ultimo_comando = cmd
        if self.registra_comandos:
            with open(self.registra_comandos, "a", encoding="utf-8", errors="surrogateescape") as arquivo:
                arquivo.write(("PASS ******" if cmd == "PASS" else line) + "\n")
        if self.reseta_no_proximo:
            # A reset, not a close: the client learns it only from this command.
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            return self.close()
        if self.duas_respostas == cmd and cmd not in Distribuidora.segurados:
            Distribuidora.segurados.add(cmd)
            self.duplica = True
        if not self.proxy or self.authenticated or cmd == "QUIT":
            return super().pre_process_command(line, cmd, arg)
        self.registra(f"{cmd} ******" if cmd == "PASS" else line)
        if not self.proxy_logado:
            return self.login_proxy(cmd, arg)
        if not self.destino_dado:
            comando = COMANDO_DESTINO[self.proxy]
            if cmd == comando and arg == self.destino:
                self.destino_dado = True
                return self.respond(f"220 Conectado a {arg}.")
            return self.respond(f"530 Proxy: esperava {comando} {self.destino}.")
        if cmd == "USER":
            usuario = self.usuario_destino(arg)
            if usuario is None:
                return self.respond("530 Proxy: usuário ou servidor errado.")
            return super().pre_process_command(f"USER {usuario}", cmd, usuario)
        if cmd == "PASS" and self.proxy == "usuario-senha":
            senha, _, senha_proxy = arg.rpartition("@")
            if senha_proxy != self.conta_proxy[1]:
                return self.respond("530 Proxy: login incorrect.")
            return super().pre_process_command(f"PASS {senha}", cmd, senha)
        return super().pre_process_command(line, cmd, arg)

    def login_proxy(self, cmd, arg):
        if cmd == "USER":
            self.usuario_proxy = arg
            return self.respond("331 Proxy: senha do proxy.")
        if cmd == "PASS" and self.usuario_proxy is not None:
            if (self.usuario_proxy, arg) == self.conta_proxy:
                self.proxy_logado = True
                return self.respond("230 Proxy: login ok.")
            self.usuario_proxy = None
            return self.respond("530 Proxy: login incorrect.")
        return self.respond("530 Proxy: faça o login no proxy primeiro.")

    def usuario_destino(self, arg):
        """The server's user named in a USER of this kind, or None when it names another server."""
        if self.proxy == "usuario-site":
            usuario, _, servidor = arg.rpartition("@")
        elif self.proxy == "usuario-senha":
            partes = arg.rsplit("@", 2)
            if len(partes) != 3 or partes[1] != self.conta_proxy[0]:
                return None
            usuario, servidor = partes[0], partes[2]
        else:
            return arg
        return usuario if servidor == self.destino else None

    def registra(self, linha):
        if self.comandos_proxy:
            with open(self.comandos_proxy, "a", encoding="utf-8") as arquivo:
                arquivo.write(linha + "\n")

    def ftp_DELE(self, caminho):
        if self.dele_421 and fnmatch.fnmatch(pathlib.PurePath(caminho).name, self.dele_421):
            self.reseta_no_proximo = True
            return self.respond("421 Serviço indisponível, fechando a conexão.")
        return super().ftp_DELE(caminho)

    def lista_infinita(self, caminho, mlsd):
        if not self.lista_sem_fim or pathlib.PurePath(caminho).name != self.lista_sem_fim:
            return False

        def linhas():
            for n in itertools.count():
                nome = f"lixo{n:09d}.txt"
                yield (f"type=file;size=1;modify=20260319120000; {nome}\r\n" if mlsd
                       else f"-rw-r--r-- 1 ftp ftp 1 Mar 19 12:00 {nome}\r\n").encode()

        self.push_dtp_data(BufferedIteratorProducer(linhas()), isproducer=True, cmd="MLSD" if mlsd else "LIST")
        return True

    def ftp_MLSD(self, caminho):
        if self.lista_infinita(caminho, True):
            return None
        if self.trava_lista and pathlib.PurePath(caminho).name == self.trava_lista:
            pathlib.Path("lista-travada").touch()
            return None
        if self.lista_recusada(caminho):
            return None
        return super().ftp_MLSD(caminho)

    def ftp_LIST(self, caminho):
        if self.lista_infinita(caminho, False) or self.lista_recusada(caminho):
            return None
        return super().ftp_LIST(caminho)

    def lista_recusada(self, caminho):
        if not self.recusa_lista or pathlib.PurePath(caminho).name != self.recusa_lista:
            return False
        self.respond("550 Listagem não permitida nesta pasta.")
        return True

    def ftp_RETR(self, arquivo):
        nome = pathlib.PurePath(arquivo).name
        if self.some and fnmatch.fnmatch(nome, self.some):
            os.remove(arquivo)
        elif self.corta and fnmatch.fnmatch(nome, self.corta):
            conteudo = pathlib.Path(arquivo).read_bytes()
            metade = tempfile.NamedTemporaryFile(delete=False)
            metade.write(conteudo[: len(conteudo) // 2])
            metade.close()
            return super().ftp_RETR(metade.name)
        return super().ftp_RETR(arquivo)

    def ftp_STOR(self, arquivo, mode="w"):
        nome = pathlib.PurePath(arquivo).name
        if self.derruba and fnmatch.fnmatch(nome, self.derruba):
            self.log(f"conexão derrubada no envio de {nome}")
            self.close()
            return None
        if self.recusa and fnmatch.fnmatch(nome, self.recusa):
            self.respond("550 Envio recusado pela distribuidora.")
            return None
        self.recebendo = pathlib.Path(arquivo)
        if self.congela and fnmatch.fnmatch(nome, self.congela):
            pathlib.Path("congelado").touch()
            os.kill(os.getpid(), signal.SIGSTOP)
        return super().ftp_STOR(arquivo, mode)

    def on_file_received(self, arquivo):
        caminho = pathlib.Path(arquivo)
        if caminho.parent.name != "Entrada" or (self.cala and fnmatch.fnmatch(caminho.name, self.cala)):
            return
        saida = caminho.parent.parent / "Saida"
        # The store laid out at the start has its packages already; laid out again, they would
        # come to its desk a second time once it had fetched them.
        tipos = () if caminho.name[10:17] == f"{self.loja:07d}" else self.tipos
        respostas = {"CPD*.ZIP": lambda: responde_pedido(caminho, saida, self.senha_pacotes),
                     "CTE*.ZIP": lambda: responde_importacao(caminho, saida),
                     "CIO*.ZIP": lambda: responde_instalacao(caminho, saida, self.filial, self.uf, tipos)}
        for mascara, responde in respostas.items():
            if fnmatch.fnmatch(caminho.name, mascara):
                threading.Thread(target=self.responde, args=(caminho.name, responde), daemon=True).start()

    @staticmethod
    def responde(nome, responde):
        try:
            responde()
            print(f"{nome} respondido", flush=True)
        except Exception as erro:  # noqa: BLE001  (a bad file is reported, the server goes on)
            print(f"{nome} sem resposta: {erro}", flush=True)


class Autorizador(DummyAuthorizer):
    def validate_authentication(self, usuario, senha, handler):
        try:
            super().validate_authentication(usuario, senha, handler)
        except AuthenticationFailed:
            # What the distributor's server answers to a refused account.
            raise AuthenticationFailed(f"User {usuario} cannot log in.") from None


def main(argv):
    analisador = argparse.ArgumentParser(description="Distribuidora de exemplo em FTP local.")
    analisador.add_argument("--pasta", required=True, help="pasta do servidor")
    analisador.add_argument("--porta", type=int, default=2121)
    analisador.add_argument("--usuario", default=CONTA)
    analisador.add_argument("--senha", default=CONTA)
    analisador.add_argument("--filial", type=int, default=1001)
    analisador.add_argument("--loja", type=int, default=1234)
    analisador.add_argument("--uf", default="RS")
    analisador.add_argument("--sem-pacotes", action="store_true", help="só as pastas, sem pacotes")
    analisador.add_argument("--pacotes", default=",".join(TIPOS_PADRAO),
                            help="tipos de pacote preparados, separados por vírgula, entre "
                                 + ",".join(TIPOS_PREPARADOS))
    analisador.add_argument("--versao", type=int, default=4071, help="versão curta do programa novo")
    analisador.add_argument("--recusa", help="recusa os envios cujo nome casa com a máscara")
    analisador.add_argument("--derruba", help="derruba a conexão no envio cujo nome casa com a máscara")
    analisador.add_argument("--corta", help="envia só a metade dos arquivos cujo nome casa com a máscara")
    analisador.add_argument("--some", help="os arquivos cujo nome casa com a máscara somem ao serem pedidos")
    analisador.add_argument("--cala", help="não responde aos envios cujo nome casa com a máscara")
    analisador.add_argument("--trava-lista", metavar="PASTA", help="nunca responde à listagem da pasta")
    analisador.add_argument("--recusa-lista", metavar="PASTA", help="recusa a listagem da pasta (550)")
    analisador.add_argument("--sem-mlsd", action="store_true", help="sem MLSD nem MLST, como o vsftpd")
    analisador.add_argument("--segura", action="append", default=[],
                            choices=("saudacao", "stor", "retr", "lista", "dele", "quit"),
                            help="segura esse tipo de resposta por --segura-s segundos (repetível)")
    analisador.add_argument("--segura-s", type=float, default=5.0)
    analisador.add_argument("--sem-resposta", metavar="MÁSCARA",
                            help="fecha a conexão sem o 226 quando um envio que casa chega inteiro")
    analisador.add_argument("--trunca", metavar="MÁSCARA", help="guarda só a metade dos envios que casam")
    analisador.add_argument("--conta-loja", action="append", default=[], metavar="USUARIO:SENHA",
                            help="conta própria de uma loja, com a pasta Lojas/USUARIO (repetível)")
    analisador.add_argument("--hora-local", metavar="ZONA",
                            help="responde MDTM e o LIST na hora local da zona (TZ), como o vsftpd")
    analisador.add_argument("--um-cliente", type=float, metavar="SEGUNDOS",
                            help="um cliente por vez; a conexão fechada ainda conta por SEGUNDOS")
    analisador.add_argument("--estilo-lista", choices=("iso", "pt", "eplf"),
                            help="escreve o LIST nesse estilo (use com --sem-mlsd)")
    analisador.add_argument("--ilegivel", metavar="MÁSCARA",
                            help="lista os arquivos que casam com uma data que nenhum cliente lê")
    analisador.add_argument("--proxy", choices=TIPOS_PROXY, help="atende como proxy FTP deste tipo")
    analisador.add_argument("--conta-proxy", metavar="USUARIO:SENHA", help="conta do próprio proxy")
    analisador.add_argument("--destino", default="ftp.distribuidora.exemplo",
                            help="servidor que o proxy espera que o cliente peça")
    analisador.add_argument("--comandos-proxy", metavar="ARQUIVO",
                            help="grava os comandos recebidos até o login, sem as senhas")
    analisador.add_argument("--nomes-brutos", action="store_true",
                            help="nomes que não são UTF-8 passam com os seus bytes")
    analisador.add_argument("--registra-comandos", metavar="ARQUIVO", help="grava todos os comandos recebidos")
    analisador.add_argument("--dele-421", metavar="MÁSCARA",
                            help="responde 421 ao DELE que casa e reseta a conexão no comando seguinte")
    analisador.add_argument("--duas-respostas", metavar="COMANDO", help="responde duas vezes ao primeiro COMANDO")
    analisador.add_argument("--lista-sem-fim", metavar="PASTA", help="a listagem da pasta nunca termina")
    analisador.add_argument("--congela", metavar="MÁSCARA", help="para o processo (SIGSTOP) no envio que casa")
    args = analisador.parse_args(argv)

    if args.proxy == "usuario-senha" and not args.conta_proxy:
        analisador.error("--proxy usuario-senha pede --conta-proxy")
    tipos = [] if args.sem_pacotes else [t for t in args.pacotes.split(",") if t]
    desconhecidos = set(tipos) - set(TIPOS_PREPARADOS)
    if desconhecidos:
        analisador.error(f"tipos desconhecidos: {', '.join(sorted(desconhecidos))}")
    pasta = pathlib.Path(args.pasta).resolve()
    if not pasta.exists():
        prepara(pasta, args.filial, args.loja, args.uf, tipos, args.versao)

    autorizador = Autorizador()
    autorizador.add_user(args.usuario, args.senha, str(pasta), perm="elradfmwMT")
    for conta in args.conta_loja:
        usuario, senha = conta.split(":", 1)
        propria = pasta / "Lojas" / usuario
        propria.mkdir(parents=True, exist_ok=True)
        autorizador.add_user(usuario, senha, str(propria), perm="elradfmwMT")
    manipulador = Distribuidora
    manipulador.authorizer = autorizador
    manipulador.passive_ports = range(60000, 60100)
    manipulador.recusa = args.recusa
    manipulador.derruba = args.derruba
    manipulador.corta = args.corta
    manipulador.some = args.some
    manipulador.cala = args.cala
    manipulador.trava_lista = args.trava_lista
    manipulador.tipos = tipos
    manipulador.recusa_lista = args.recusa_lista
    manipulador.segura = tuple(args.segura)
    manipulador.segura_s = args.segura_s
    manipulador.sem_resposta = args.sem_resposta
    manipulador.trunca = args.trunca
    if args.sem_mlsd:
        manipulador.proto_cmds = {c: v for c, v in FTPHandler.proto_cmds.items() if c not in ("MLSD", "MLST")}
    manipulador.filial = args.filial
    manipulador.loja = args.loja
    manipulador.uf = args.uf
    manipulador.senha_pacotes = pacotes.senha_padrao()
    manipulador.proxy = args.proxy
    manipulador.conta_proxy = tuple(args.conta_proxy.split(":", 1)) if args.conta_proxy else None
    manipulador.destino = args.destino
    manipulador.comandos_proxy = args.comandos_proxy
    if args.nomes_brutos:
        manipulador.unicode_errors = "surrogateescape"
    manipulador.registra_comandos = args.registra_comandos and os.path.abspath(args.registra_comandos)
    manipulador.dele_421 = args.dele_421
    manipulador.duas_respostas = args.duas_respostas
    manipulador.lista_sem_fim = args.lista_sem_fim
    manipulador.congela = args.congela
    manipulador.um_cliente = args.um_cliente
    manipulador.abstracted_fs = PastaListada
    manipulador.estilo_lista = args.estilo_lista
    manipulador.ilegivel = args.ilegivel
    if args.hora_local:
        os.environ["TZ"] = args.hora_local
        time.tzset()
        manipulador.use_gmt_times = False
    servidor = FTPServer(("127.0.0.1", args.porta), manipulador)
    print(f"Distribuidora de exemplo em ftp://127.0.0.1:{args.porta} ({pasta})", flush=True)
    servidor.serve_forever()


if __name__ == "__main__":
    main(sys.argv[1:])
