<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="pt_BR">
<context>
    <name>TPointNoteLink</name>
    <message>
        <source>Link recusado: &quot;%1&quot; não é um endereço http, https, mailto ou ftp.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Link recusado: o link não indica nenhum arquivo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arquivo não encontrado: &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Link recusado: &quot;%1&quot; é um atalho de aplicativo e não será aberto.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Link recusado: &quot;%1&quot; não é um arquivo comum e não será aberto.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Link recusado: &quot;%1&quot; é um programa e não será executado.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Link recusado: o link não indica nenhum projeto.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Link recusado: &quot;%1&quot; passa do limite de %2 MB de um projeto.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Link recusado: &quot;%1&quot; não é um arquivo de projeto (.mmrk).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TProjectEntry</name>
    <message>
        <source>Inconsistencia encontrada no nome do projeto.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arquivo de mídia correspondente não encontrado.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível criar a cópia de trabalho do projeto:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arquivo de projeto não encontrado:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O projeto não é um arquivo comum e não será aberto:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O projeto passa do limite de 64 MB e não será aberto:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O arquivo não é um projeto de marcas (.mmrk):
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Procurado: &quot;%1&quot; na pasta %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O nome de um projeto é base@marcas.mmrk (uma arroba, uma extensão): &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O projeto está danificado: a leitura parou na linha %1 de %2.
%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O projeto está incompleto: a leitura parou na linha %1 de %2; as marcas, grupos e notas depois dela não foram lidos.
%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A extensão do arquivo de mídia no projeto não é válida: ela não pode conter &quot;/&quot; nem caracteres nulos.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O arquivo do projeto parece ter sido renomeado: o nome &quot;%1&quot; pede a seção &quot;%2&quot;, que guarda a mídia e a descrição, e o arquivo não a tem.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ele foi feito como &quot;%1@...&quot;: devolva-lhe esse nome.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdateWizard</name>
    <message>
        <source>Esta versão não tem servidor de atualização.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Esta cópia do programa não está instalada; não há o que atualizar.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>od::FileDrops</name>
    <message>
        <source>Este arquivo é uma mídia, não um projeto de marcação:
%1

Abra o projeto de marcação (.mmrk) que apresenta esta mídia.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>od::MessageBoxes</name>
    <message>
        <source>Mensagens não listadas aqui: %L1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>od::PlainText</name>
    <message>
        <source>[O texto continua: %L1 caracteres a mais não são mostrados.]</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>od::TFrameTop</name>
    <message>
        <source>Mídia anotada: cada trecho no seu tempo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>od::TKeyHelp</name>
    <message>
        <source>Teclas do visualizador</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F1, ? ou Esc: fechar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Com a oferta de continuar a aula à vista:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Só no menu (botão direito sobre a imagem):</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>od::TLinkFollower</name>
    <message>
        <source>O sistema não conseguiu abrir o link:
%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>od::TMediaTracks</name>
    <message>
        <source>Faixa %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Áudio: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Legendas: desligadas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Legendas: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Áudio: nenhuma faixa</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Legendas: nenhuma</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abrir legendas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Legendas (*.srt *.vtt *.ass *.ssa *.sub);;Todos os arquivos (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível abrir as legendas: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nenhuma faixa</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desligadas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Português</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inglês</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Espanhol</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Francês</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alemão</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Italiano</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Neerlandês</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Catalão</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Galego</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Basco</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latim</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guarani</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Russo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ucraniano</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Polonês</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tcheco</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Húngaro</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Romeno</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grego</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turco</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sueco</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dinamarquês</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Norueguês</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finlandês</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Árabe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hebraico</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hindi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chinês</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Japonês</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Coreano</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 — faixa %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>od::TPasLibVlcPlayer</name>
    <message>
        <source>Não foi possível iniciar o reprodutor de mídia (libvlc). Verifique se o VLC e os seus plugins estão instalados.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O arquivo de mídia não foi encontrado:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível reproduzir o arquivo de mídia:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O arquivo de mídia está vazio:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A mídia é uma pasta, não um arquivo:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A mídia é um pipe (FIFO), não um arquivo comum:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A mídia é um dispositivo, não um arquivo comum:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A mídia não é um arquivo comum:
%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>od::TPictureView</name>
    <message>
        <source>Carregar imagem...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível abrir a imagem &quot;%1&quot;.
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Carregar imagem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imagens (*.jpg *.jpeg *.png *.bmp *.gif);;Todos os arquivos (*)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>od::TPublicityView</name>
    <message>
        <source>Não foi possível carregar a página.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verifique a conexão com a internet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bem-vindo! O Ovrimo Dezire reproduz projetos de marcação: o vídeo com as marcas, as notas e os links que o autor fez nele.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abra um projeto (.mmrk) na aba &quot;Projeto&quot;, arraste um arquivo para esta janela ou dê um duplo clique num projeto no gerenciador de arquivos.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A página do Ovrimo não pode ser mostrada aqui: o componente de páginas da web (pacote %1) não está instalado.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abrir a página no navegador</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>od::TResumeBar</name>
    <message>
        <source>Continuar de %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continuar a aula de onde ela parou (C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Começar do início</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Começar a aula do início (Home)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>od::TScreenSaverInhibitor</name>
    <message>
        <source>Reproduzindo uma aula</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>od::TUpdateWizard</name>
    <message>
        <source>Atualização</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Próximo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sair</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Iniciar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Obter atualização</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reiniciar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contrato de licença</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Componentes da aplicação disponíveis</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fazendo o download dos arquivos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clique iniciar para verificar se há novas atualizações...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aceito</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não aceito</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arquivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tamanho</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nenhum arquivo encontrado para a atualização</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progresso do arquivo atual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progresso total</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Atualização concluída...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clique reiniciar para iniciar a aplicação atualizada.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exibir no editor de texto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O que há de novo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nova versão encontrada</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nova versão disponível.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não há novas versões disponíveis.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nenhuma atualização encontrada no servidor...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A assinatura do arquivo de controle da atualização não confere.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O arquivo de controle da atualização não é válido.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A pasta de instalação %1 não pode ser alterada. Atualize o programa pelo gerenciador de pacotes do sistema.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Falha no download da atualização</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Versão atual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nova versão</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O arquivo %1 não confere com a atualização.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Os arquivos antigos ficaram em %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A transferência foi cancelada.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O servidor de atualização não foi encontrado ou não aceitou a conexão.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O servidor de atualização recusou o acesso.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O arquivo %1 não foi encontrado no servidor.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O arquivo %1 é maior do que o esperado.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível gravar o arquivo %1 no disco.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O servidor de atualização deixou de responder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível estabelecer uma conexão segura com o servidor de atualização.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível transferir o arquivo %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A instalação tem um link simbólico em %1, onde deveria haver uma pasta.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A instalação tem um arquivo em %1, onde deveria haver uma pasta.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A instalação tem uma pasta em %1, onde deveria haver um arquivo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível instalar a atualização em %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível iniciar a nova versão: %1. Inicie o programa de novo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A verificação de atualização não terminou em %1 segundos.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível conectar ao servidor de atualização ou obter dele o arquivo de controle da atualização.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>od::TfrmAcompanhamento</name>
    <message>
        <source>Acompanhamento</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Marcas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clique duas vezes numa marca (ou Enter) para tocá-la
Espaço: pausa ou continua</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clique duas vezes num link (ou Enter) para abri-lo
Espaço: pausa ou continua</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Texto da marca</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Links</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Texto da nota</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>vista</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>od::TfrmAuxProject</name>
    <message>
        <source>Projetos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Marcas de trechos do projeto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lista de marcas e grupos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Todas as marcas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Marcas do grupo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nota de posição</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Listagem de todas as notas de posição</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pasta</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nome do projeto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grupos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Padrão</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dezire - Detalhes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nome</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trilha</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Início (ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fim (ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Início</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fim</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duração</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Marca</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tipo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automático</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Destino</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Endereço web</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arquivo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sim</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grupos de marcas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Links da nota</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exportar folha de estudo…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exportar folha de estudo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Página HTML (*.html *.htm)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A folha de estudo não foi gravada em %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A folha de estudo foi gravada em %1, com avisos:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A folha de estudo foi gravada em %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grava a aula em uma página HTML, para ler e imprimir: as marcas da lista de reprodução com suas imagens, as notas e os links.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>od::TfrmManager</name>
    <message>
        <source>O projeto &quot;%1&quot; já está aberto: um link não o abre de novo.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Já há %1 projetos abertos por links: feche algum para abrir outro.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A marca &quot;%1&quot; não está neste projeto.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Marcas vistas e ponto de retomada esquecidos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>O link passa do fim da aula: ela espera no fim, em %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>od::TfrmOvrimoReader</name>
    <message>
        <source>Péssimo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ruim</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Muito bom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ótimo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Excelente</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Projeto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Publicidade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configurações</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Doação</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sobre</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nome do projeto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abrir de novo o último projeto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opções do projeto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abrir projeto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linguagem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Português</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inglês</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Este aplicativo é feito nas horas livres de quem o escreve. Uma doação, de qualquer valor, paga o tempo de corrigir falhas, acompanhar novas versões das bibliotecas de mídia e trazer as melhorias que os usuários pedem.

Mova a barra abaixo para dar a sua nota ao aplicativo e, se quiser, clique em &quot;D O A R&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dê uma nota ao aplicativo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vou doar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Para o Desenvolvedor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>deste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aplicativo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>D O A R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Esta versão não tem endereço para doações.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bem-vindo ao Ovrimo Dezire!

Abra um projeto de marcação (.mmrk) na aba &quot;Projeto&quot;, arraste um para esta janela ou dê um duplo clique nele no gerenciador de arquivos. O vídeo toca os trechos marcados pelo autor, na ordem do grupo padrão, e o painel de acompanhamento mostra o texto de cada trecho e as notas com os seus links.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Projeto:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Versão</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Atualização</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recomendo salvar seu trabalho antes de atualizar...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Atualizar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reprodução automática</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Por que doar?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Caso isto seja aplicável a este software</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arquivo MMRK (*.mmrk)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Projetos recentes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nenhum projeto aberto ainda</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>od::TfrmSlideView</name>
    <message>
        <source>Primeira imagem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imagem anterior</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apresentar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pausar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Próxima imagem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Última imagem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Segundos entre duas imagens da apresentação</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A pasta &quot;%1&quot; não foi encontrada.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A pasta &quot;%1&quot; não pode ser lida.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>01 de N</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 de %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slides - %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arquivo da imagem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imagem</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>od::TfrmViewer</name>
    <message>
        <source>Primeiro projeto aberto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Projeto anterior</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reproduzir (Espaço)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pausar (Espaço)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Próximo projeto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Último projeto aberto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sem som (M)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume (↑/↓)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repetir a marca (L)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dezire - Visualizador</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A pasta de imagens não pôde ser criada:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível criar um arquivo na pasta de imagens:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repetir a marca: ligado</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repetir a marca: desligado</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reproduzir / pausar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Marca anterior</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Próxima marca</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tela cheia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repetir a marca</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sem som</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Salvar a imagem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controle do ponto de execução
←/→, a roda do mouse: 5 segundos; PgUp/PgDn: marca anterior/seguinte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume: %1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Não foi possível salvar a imagem.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A mídia não tem imagem.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imagem salva em %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Som ligado</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ponto de execução</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reproduzir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pausar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copiar o link deste momento</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Link deste momento copiado (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Esquecer as marcas vistas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mais devagar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mais rápido</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velocidade normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Próxima faixa de áudio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Próxima legenda</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abrir arquivo de legendas...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clique: pausa ou continua (Espaço)
Duplo clique: tela cheia (F; Esc para sair)
Roda do mouse: volume (↑/↓)
S: salvar a imagem
[ / ]: velocidade (Backspace: normal)
B / V: faixa de áudio / legendas
Botão direito: os comandos, com as suas teclas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velocidade ([ e ]; Backspace: normal)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Faixa de áudio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Legendas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velocidade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Velocidade %1×</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 — fim da aula</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 — início da aula</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Teclas do visualizador</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voltar {seek} segundos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Avançar {seek} segundos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aumentar o volume em {volume}%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diminuir o volume em {volume}%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fechar esta tabela; sair da tela cheia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continuar de onde a aula parou</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Começar do início</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
