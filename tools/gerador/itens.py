"""Per-store packages over a catalogue drawn from the same seed: new and missing items ("40_CIF"),
items the distributor takes back ("40_CID"), and a message to the store ("40_CMD")."""

from catalogo import argumentos_catalogo, catalogo_de
from pacotes import Pacote, confere_registro, data_hora, nome_pacote, numero, tipo
from pedidos import quando

MENSAGENS = [
    "Prezado cliente, a partir de segunda-feira o horário de corte dos pedidos passa a ser 17h30.",
    "Informamos que a filial estará fechada no feriado. Pedidos transmitidos serão faturados no dia útil seguinte.",
    "Chegaram os genéricos da nova linha de anti-hipertensivos. Confira as promoções do mês!",
    "Atenção: atualize o cadastro sanitário da loja até o fim do mês para evitar bloqueio de pedidos.",
]


def argumentos_itens(p):
    argumentos_catalogo(p)
    p.add_argument("--loja", type=int, required=True, help="código da loja")
    p.add_argument("--linhas", type=int, default=10, help="produtos do catálogo no arquivo")
    p.add_argument("--quando", help="momento do pacote, ddmmaaaahhmmss (padrão: agora)")


def sorteados(args, aleatorio):
    produtos = catalogo_de(args, aleatorio)
    return aleatorio.sample(produtos, min(args.linhas, len(produtos)))


def nome_de(tipo_pacote, args):
    return nome_pacote(tipo_pacote, args.filial, args.loja, data_hora(quando(args.quando)))


# --- New and missing items ------------------------------------------------------------------

@tipo("itens-novos", "itens faltantes e recém-chegados de uma loja (40_CIF)", argumentos_itens)
def gera_itens_novos(args, aleatorio):
    itens = [{"produto": p["codigo"], "origem": aleatorio.choice("FC")} for p in sorteados(args, aleatorio)]
    linhas = [confere_registro(numero(i["produto"], 7) + i["origem"], 8) for i in itens]
    return [Pacote(nome_de("IF", args), linhas, {"filial": args.filial, "loja": args.loja, "itens": itens})]


# --- Returnable items -----------------------------------------------------------------------

@tipo("itens-devolucao", "itens que a distribuidora aceita de volta, de uma loja (40_CID)", argumentos_itens)
def gera_devolucao(args, aleatorio):
    itens = [{"item": p["codigo"], "prazo": aleatorio.choice([4, 7, 15, 30]), "aceita": aleatorio.choice("SSSN")}
             for p in sorteados(args, aleatorio)]
    linhas = [confere_registro(numero(i["item"], 6) + numero(i["prazo"], 3) + i["aceita"], 10) for i in itens]
    return [Pacote(nome_de("ID", args), linhas, {"filial": args.filial, "loja": args.loja, "itens": itens})]


# --- Message --------------------------------------------------------------------------------

def argumentos_mensagem(p):
    p.add_argument("--filial", type=int, default=1001, help="código da filial da distribuidora")
    p.add_argument("--loja", type=int, required=True, help="código da loja")
    p.add_argument("--texto", action="append", help="linha da mensagem (repetível; padrão: sorteada)")
    p.add_argument("--quando", help="momento do pacote, ddmmaaaahhmmss (padrão: agora)")


@tipo("mensagem", "mensagem da distribuidora a uma loja (40_CMD)", argumentos_mensagem)
def gera_mensagem(args, aleatorio):
    linhas = args.texto if args.texto is not None else [aleatorio.choice(MENSAGENS), "", "Atenciosamente, NORVA."]
    return [Pacote(nome_de("MD", args), linhas, {"filial": args.filial, "loja": args.loja, "linhas": linhas})]
