"""Promotions of a branch ("40_CPM") with their coverage companion ("40_CBA"), and the automatic
promotions of a store ("40_CPA"), over the products of a catalogue drawn from the same seed."""

import datetime

from catalogo import argumentos_catalogo, catalogo_de
from pacotes import Pacote, centavos, confere_registro, data, data_hora, nome_pacote, numero, texto, tipo
from pedidos import quando

TEMAS = ["LEVE MAIS PAGUE MENOS", "SEMANA DA SAÚDE", "INVERNO SEM GRIPE", "GENÉRICOS EM DOBRO",
         "VERÃO PROTEGIDO", "LINHA INFANTIL", "HIPERTENSÃO EM DIA", "VITAMINAS DO MÊS"]

CONDICOES = ["PAGAMENTO EM 28 DIAS", "PAGAMENTO À VISTA", "PRAZO 30/60 DIAS", "BOLETO 21 DIAS"]

REGRAS = ["Desconto válido para pedidos transmitidos pelo e-Norva@Não cumulativo com outras promoções",
          "Itens obrigatórios devem constar do pedido@Quantidade mínima por item",
          "Promoção limitada ao estoque da filial"]


# --- Promotions and coverage ----------------------------------------------------------------

def argumentos_promocoes(p):
    argumentos_catalogo(p)
    p.add_argument("--loja", type=int, action="append", required=True,
                   help="loja da filial que recebe promoções (repetível); a primeira vai no nome")
    p.add_argument("--promocoes", type=int, default=3, help="promoções no arquivo")
    p.add_argument("--itens", type=int, default=5, help="itens por promoção")
    p.add_argument("--quando", help="momento do pacote, ddmmaaaahhmmss (padrão: agora)")


def sorteia_promocao(aleatorio, codigo, produtos, itens, inicio):
    tema = aleatorio.choice(TEMAS)
    sem_datas = aleatorio.random() < 0.1
    return {
        "codigo": codigo,
        "descricao": f"{tema} {codigo}",
        "condicao": aleatorio.choice(CONDICOES),
        "inicio": None if sem_datas else data(inicio - datetime.timedelta(days=aleatorio.randrange(0, 10))),
        "fim": None if sem_datas else data(inicio + datetime.timedelta(days=aleatorio.randrange(5, 60))),
        "quantidade_minima": aleatorio.randrange(0, 50),
        "minimo_itens": aleatorio.randrange(0, 5),
        "valor_minimo": aleatorio.randrange(0, 100000) / 100,
        "regra": aleatorio.choice(REGRAS),
        "itens": [{"produto": p["codigo"],
                   "desconto": aleatorio.randrange(100, 3000) / 100,
                   "quantidade_minima": aleatorio.randrange(1, 12),
                   "valor_minimo": aleatorio.randrange(0, 50000) / 100,
                   "obrigatorio": aleatorio.random() < 0.2}
                  for p in aleatorio.sample(produtos, min(itens, len(produtos)))],
    }


def registro_promocao(p):
    return confere_registro(
        "1" + texto(p["descricao"], 60) + texto(p["condicao"], 60) + (p["inicio"] or " " * 8)
        + (p["fim"] or " " * 8) + numero(p["quantidade_minima"], 6) + numero(p["minimo_itens"], 6)
        + centavos(p["valor_minimo"], 14) + texto(p["regra"], 255), 418)


def registro_item(i):
    return confere_registro("2" + numero(i["produto"], 14) + centavos(i["desconto"], 5)
                            + numero(i["quantidade_minima"], 6) + centavos(i["valor_minimo"], 14)
                            + ("S" if i["obrigatorio"] else "N"), 41)


@tipo("promocoes", "promoções de uma filial com a abrangência (40_CPM e 40_CBA)", argumentos_promocoes)
def gera_promocoes(args, aleatorio):
    produtos = catalogo_de(args, aleatorio)
    momento = quando(args.quando)
    codigos = sorted(aleatorio.sample(range(1, 1000000), args.promocoes))
    promocoes = [sorteia_promocao(aleatorio, c, produtos, args.itens, momento) for c in codigos]
    linhas = []
    for p in promocoes:
        linhas += ["[" + numero(p["codigo"], 6) + "]", registro_promocao(p)] + [registro_item(i) for i in p["itens"]]

    # Every store takes at least one promotion; the distributor writes the pairs by store.
    abrangencia = {loja: sorted(aleatorio.sample(codigos, aleatorio.randrange(1, len(codigos) + 1)))
                   for loja in args.loja}
    pares = [numero(loja, 7) + "=P" + numero(c, 6) for loja in sorted(abrangencia) for c in abrangencia[loja]]

    # The coverage package is named by characters 7 to 36 of the promotion package's name: the
    # distributor keeps the name within 36 characters, so both end in the same moment and ".ZIP".
    resto = momento.strftime("%d%m%y%H%M%S")
    resumo = {"filial": args.filial, "promocoes": promocoes,
              "abrangencia": {str(loja): c for loja, c in abrangencia.items()}}
    return [Pacote(nome_pacote("PM", args.filial, args.loja[0], resto), linhas, resumo),
            Pacote(nome_pacote("BA", args.filial, args.loja[0], resto), pares, {"filial": args.filial})]


# --- Automatic promotions -------------------------------------------------------------------

def argumentos_automaticas(p):
    argumentos_catalogo(p)
    p.add_argument("--loja", type=int, required=True, help="código da loja")
    p.add_argument("--linhas", type=int, default=10, help="produtos com promoção automática")
    p.add_argument("--quando", help="momento do pacote, ddmmaaaahhmmss (padrão: agora)")


@tipo("automaticas", "promoções automáticas de uma loja (40_CPA)", argumentos_automaticas)
def gera_automaticas(args, aleatorio):
    produtos = catalogo_de(args, aleatorio)
    automaticas = [{"produto": p["codigo"], "promocao": numero(aleatorio.randrange(1, 1000000), 6),
                    "desconto": aleatorio.randrange(50, 2500) / 100}
                   for p in aleatorio.sample(produtos, min(args.linhas, len(produtos)))]
    linhas = [confere_registro(numero(a["produto"], 6) + a["promocao"] + centavos(a["desconto"], 4), 16)
              for a in automaticas]
    nome = nome_pacote("PA", args.filial, args.loja, data_hora(quando(args.quando)))
    return [Pacote(nome, linhas, {"filial": args.filial, "loja": args.loja, "automaticas": automaticas})]
