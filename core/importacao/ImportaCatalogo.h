#pragma once
// The catalogue of one state ("40_CPC"): the state's product table rebuilt from it, the product
// groups and laboratories kept, the branch's items that are not taken back, and the date of the
// prices in every store of the state. Routines of the import driver: they follow its contract.
// Also what the imports of the catalogue side share.
#include <QDateTime>
#include <QString>
#include <exception>
#include <optional>

class ImportacaoPacotes;
class Table;
struct ArquivosPacote;

// Serves "40_CPC" in the order desk; the return reasons of the file are skipped.
QString AtualizaCadastroProdutos(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos);
// Serves "40_CPC" in the installer: the same, and the return reasons replace MOTIVOS_DEVOLUCAO.
QString AtualizaCadastroProdutosInstalador(ImportacaoPacotes& Importacao, const ArquivosPacote& Arquivos);

// The state of a package of one state: the two characters 18 places after the first "_" of the
// name. Anything but two letters A-Z whose product table the data model has is ErroConteudo,
// so that no name from outside ever chooses a table.
QString UFDoArquivo(const QString& Arquivo);

// "Rio Grande do Sul" for RS, "Santa Catarina", "Paraná", "Outros estados" for OE; empty otherwise.
QString NomeEstado(const QString& UF);

// "Baixo", "Normal" or "Sem estoque" for B, N, S; nothing for any other code (the level stays).
std::optional<QString> NivelEstoque(QChar Codigo);

// Every store of the state (all of CLIENTES, open) gets `Data` in `Campo`, and the occurrence log
// Inicio + the state's name + " da loja " + the store code + " atualizado".
void RegistraAtualizacaoLojas(Table& Clientes, const QString& UF, const QString& Campo, const QDateTime& Data,
                              const QString& Inicio);

