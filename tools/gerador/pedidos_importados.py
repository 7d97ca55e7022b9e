"""The distributor's answer to an order file of a store's management system ("40_CTS"): one order
record and one record per item requested."""

import datetime

from pacotes import Pacote, confere_registro, data_hora, nome_pacote, numero, texto, tipo


def item_importado(valor):
    """PRODUTO:QUANTIDADE"""
    produto, quantidade = (int(p) for p in valor.split(":"))
    return produto, quantidade


def argumentos(p):
    p.add_argument("--filial", type=int, default=1001, help="código da filial da distribuidora")
    p.add_argument("--loja", type=int, required=True, help="código da loja")
    p.add_argument("--item", type=item_importado, action="append", default=[],
                   help="PRODUTO:QUANTIDADE (repetível; um produto pode repetir)")
    p.add_argument("--itens", type=int, default=0, help="itens sorteados além dos dados por --item")


def registro_pedido(filial, loja, momento):
    return confere_registro("1" + numero(loja, 7) + numero(filial, 7) + data_hora(momento) + " " * 11, 40)


def registro_item(loja, sequencia, produto, quantidade):
    # 2-26: the store and the line of the management system's file; the desk does not read them.
    return confere_registro("2" + numero(loja, 7) + numero(sequencia, 5) + texto("", 13) + numero(produto, 14)
                            + numero(quantidade, 5), 45)


@tipo("importados", "pedido importado do sistema da loja (40_CTS)", argumentos)
def gera_importados(args, aleatorio):
    momento = datetime.datetime.now().replace(microsecond=0)
    itens = list(args.item)
    while len(itens) < len(args.item) + args.itens:
        itens.append((aleatorio.randrange(100000, 9999999), aleatorio.randrange(1, 50)))
    linhas = [registro_pedido(args.filial, args.loja, momento)]
    linhas += [registro_item(args.loja, n + 1, p, q) for n, (p, q) in enumerate(itens)]
    linhas.append(confere_registro("9" + numero(len(itens), 5), 6))
    nome = nome_pacote("TS", args.filial, args.loja, data_hora(momento))
    return [Pacote(nome, linhas, {"filial": args.filial, "loja": args.loja,
                                  "itens": [{"produto": p, "quantidade": q} for p, q in itens]})]
