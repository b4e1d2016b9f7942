<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="pt_BR">
<context>
    <name>TPointNoteLink</name>
    <message>
        <source>Link recusado: &quot;%1&quot; não é um endereço http, https, mailto ou ftp.</source>
        <translation>Link refused: &quot;%1&quot; is not an http, https, mailto or ftp address.</translation>
    </message>
    <message>
        <source>Link recusado: o link não indica nenhum arquivo.</source>
        <translation>Link refused: the link names no file.</translation>
    </message>
    <message>
        <source>Arquivo não encontrado: &quot;%1&quot;.</source>
        <translation>File not found: &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Link recusado: &quot;%1&quot; é um atalho de aplicativo e não será aberto.</source>
        <translation>Link refused: &quot;%1&quot; is an application launcher and will not be opened.</translation>
    </message>
    <message>
        <source>Link recusado: &quot;%1&quot; não é um arquivo comum e não será aberto.</source>
        <translation>Link refused: &quot;%1&quot; is not a regular file and will not be opened.</translation>
    </message>
    <message>
        <source>Link recusado: &quot;%1&quot; é um programa e não será executado.</source>
        <translation>Link refused: &quot;%1&quot; is a program and will not be run.</translation>
    </message>
    <message>
        <source>Link recusado: o link não indica nenhum projeto.</source>
        <translation>Link refused: the link names no project.</translation>
    </message>
    <message>
        <source>Link recusado: &quot;%1&quot; passa do limite de %2 MB de um projeto.</source>
        <translation>Link refused: &quot;%1&quot; exceeds the %2 MB limit of a project.</translation>
    </message>
    <message>
        <source>Link recusado: &quot;%1&quot; não é um arquivo de projeto (.mmrk).</source>
        <translation>Link refused: &quot;%1&quot; is not a project file (.mmrk).</translation>
    </message>
</context>
<context>
    <name>TProjectEntry</name>
    <message>
        <source>Inconsistencia encontrada no nome do projeto.</source>
        <translation>Inconsistency found in the project name.</translation>
    </message>
    <message>
        <source>Arquivo de mídia correspondente não encontrado.</source>
        <translation>Matching media file not found.</translation>
    </message>
    <message>
        <source>Não foi possível criar a cópia de trabalho do projeto:
</source>
        <translation>Could not create the project&apos;s working copy:
</translation>
    </message>
    <message>
        <source>Arquivo de projeto não encontrado:
</source>
        <translation>Project file not found:
</translation>
    </message>
    <message>
        <source>O projeto não é um arquivo comum e não será aberto:
</source>
        <translation>The project is not a regular file and will not be opened:
</translation>
    </message>
    <message>
        <source>O projeto passa do limite de 64 MB e não será aberto:
</source>
        <translation>The project exceeds the 64 MB limit and will not be opened:
</translation>
    </message>
    <message>
        <source>O arquivo não é um projeto de marcas (.mmrk):
%1</source>
        <translation>The file is not a mark project (.mmrk):
%1</translation>
    </message>
    <message>
        <source>Procurado: &quot;%1&quot; na pasta %2</source>
        <translation>Looked for: &quot;%1&quot; in the folder %2</translation>
    </message>
    <message>
        <source>O nome de um projeto é base@marcas.mmrk (uma arroba, uma extensão): &quot;%1&quot;</source>
        <translation>A project is named base@marks.mmrk (one at sign, one extension): &quot;%1&quot;</translation>
    </message>
    <message>
        <source>O projeto está danificado: a leitura parou na linha %1 de %2.
%3</source>
        <translation>The project is damaged: reading stopped at line %1 of %2.
%3</translation>
    </message>
    <message>
        <source>O projeto está incompleto: a leitura parou na linha %1 de %2; as marcas, grupos e notas depois dela não foram lidos.
%3</source>
        <translation>The project is incomplete: reading stopped at line %1 of %2; the marks, groups and notes after it were not read.
%3</translation>
    </message>
    <message>
        <source>A extensão do arquivo de mídia no projeto não é válida: ela não pode conter &quot;/&quot; nem caracteres nulos.</source>
        <translation>The media file extension in the project is not valid: it may not hold &quot;/&quot; or null characters.</translation>
    </message>
    <message>
        <source>O arquivo do projeto parece ter sido renomeado: o nome &quot;%1&quot; pede a seção &quot;%2&quot;, que guarda a mídia e a descrição, e o arquivo não a tem.</source>
        <translation>The project file seems to have been renamed: the name &quot;%1&quot; calls for the section &quot;%2&quot;, which holds the media and the description, and the file has none.</translation>
    </message>
    <message>
        <source>Ele foi feito como &quot;%1@...&quot;: devolva-lhe esse nome.</source>
        <translation>It was made as &quot;%1@...&quot;: give it that name back.</translation>
    </message>
</context>
<context>
    <name>UpdateWizard</name>
    <message>
        <source>Esta versão não tem servidor de atualização.</source>
        <translation>This version has no update server.</translation>
    </message>
    <message>
        <source>Esta cópia do programa não está instalada; não há o que atualizar.</source>
        <translation>This copy of the program is not installed; there is nothing to update.</translation>
    </message>
</context>
<context>
    <name>od::FileDrops</name>
    <message>
        <source>Este arquivo é uma mídia, não um projeto de marcação:
%1

Abra o projeto de marcação (.mmrk) que apresenta esta mídia.</source>
        <translation>This file is media, not a mark project:
%1

Open the mark project (.mmrk) that presents this media.</translation>
    </message>
</context>
<context>
    <name>od::MessageBoxes</name>
    <message>
        <source>Mensagens não listadas aqui: %L1</source>
        <translation>Messages not listed here: %L1</translation>
    </message>
</context>
<context>
    <name>od::PlainText</name>
    <message>
        <source>[O texto continua: %L1 caracteres a mais não são mostrados.]</source>
        <translation>[The text goes on: %L1 more characters are not shown.]</translation>
    </message>
</context>
<context>
    <name>od::TFrameTop</name>
    <message>
        <source>Mídia anotada: cada trecho no seu tempo</source>
        <translation>Annotated media: every stretch in its time</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>od::TKeyHelp</name>
    <message>
        <source>Teclas do visualizador</source>
        <translation>Viewer keys</translation>
    </message>
    <message>
        <source>F1, ? ou Esc: fechar</source>
        <translation>F1, ? or Esc: close</translation>
    </message>
    <message>
        <source>Com a oferta de continuar a aula à vista:</source>
        <translation>While the offer to go on with the lesson shows:</translation>
    </message>
    <message>
        <source>Só no menu (botão direito sobre a imagem):</source>
        <translation>In the menu only (a right click on the picture):</translation>
    </message>
</context>
<context>
    <name>od::TLinkFollower</name>
    <message>
        <source>O sistema não conseguiu abrir o link:
%1</source>
        <translation>The system could not open the link:
%1</translation>
    </message>
</context>
<context>
    <name>od::TMediaTracks</name>
    <message>
        <source>Faixa %1</source>
        <translation>Track %1</translation>
    </message>
    <message>
        <source>Áudio: %1</source>
        <translation>Audio: %1</translation>
    </message>
    <message>
        <source>Legendas: desligadas</source>
        <translation>Subtitles: off</translation>
    </message>
    <message>
        <source>Legendas: %1</source>
        <translation>Subtitles: %1</translation>
    </message>
    <message>
        <source>Áudio: nenhuma faixa</source>
        <translation>Audio: no track</translation>
    </message>
    <message>
        <source>Legendas: nenhuma</source>
        <translation>Subtitles: none</translation>
    </message>
    <message>
        <source>Abrir legendas</source>
        <translation>Open subtitles</translation>
    </message>
    <message>
        <source>Legendas (*.srt *.vtt *.ass *.ssa *.sub);;Todos os arquivos (*)</source>
        <translation>Subtitles (*.srt *.vtt *.ass *.ssa *.sub);;All files (*)</translation>
    </message>
    <message>
        <source>Não foi possível abrir as legendas: %1</source>
        <translation>Could not open the subtitles: %1</translation>
    </message>
    <message>
        <source>Nenhuma faixa</source>
        <translation>No track</translation>
    </message>
    <message>
        <source>Desligadas</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Português</source>
        <translation>Portuguese</translation>
    </message>
    <message>
        <source>Inglês</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Espanhol</source>
        <translation>Spanish</translation>
    </message>
    <message>
        <source>Francês</source>
        <translation>French</translation>
    </message>
    <message>
        <source>Alemão</source>
        <translation>German</translation>
    </message>
    <message>
        <source>Italiano</source>
        <translation>Italian</translation>
    </message>
    <message>
        <source>Neerlandês</source>
        <translation>Dutch</translation>
    </message>
    <message>
        <source>Catalão</source>
        <translation>Catalan</translation>
    </message>
    <message>
        <source>Galego</source>
        <translation>Galician</translation>
    </message>
    <message>
        <source>Basco</source>
        <translation>Basque</translation>
    </message>
    <message>
        <source>Latim</source>
        <translation>Latin</translation>
    </message>
    <message>
        <source>Guarani</source>
        <translation>Guarani</translation>
    </message>
    <message>
        <source>Russo</source>
        <translation>Russian</translation>
    </message>
    <message>
        <source>Ucraniano</source>
        <translation>Ukrainian</translation>
    </message>
    <message>
        <source>Polonês</source>
        <translation>Polish</translation>
    </message>
    <message>
        <source>Tcheco</source>
        <translation>Czech</translation>
    </message>
    <message>
        <source>Húngaro</source>
        <translation>Hungarian</translation>
    </message>
    <message>
        <source>Romeno</source>
        <translation>Romanian</translation>
    </message>
    <message>
        <source>Grego</source>
        <translation>Greek</translation>
    </message>
    <message>
        <source>Turco</source>
        <translation>Turkish</translation>
    </message>
    <message>
        <source>Sueco</source>
        <translation>Swedish</translation>
    </message>
    <message>
        <source>Dinamarquês</source>
        <translation>Danish</translation>
    </message>
    <message>
        <source>Norueguês</source>
        <translation>Norwegian</translation>
    </message>
    <message>
        <source>Finlandês</source>
        <translation>Finnish</translation>
    </message>
    <message>
        <source>Árabe</source>
        <translation>Arabic</translation>
    </message>
    <message>
        <source>Hebraico</source>
        <translation>Hebrew</translation>
    </message>
    <message>
        <source>Hindi</source>
        <translation>Hindi</translation>
    </message>
    <message>
        <source>Chinês</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>Japonês</source>
        <translation>Japanese</translation>
    </message>
    <message>
        <source>Coreano</source>
        <translation>Korean</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1 — faixa %2</source>
        <translation>%1 — track %2</translation>
    </message>
</context>
<context>
    <name>od::TPasLibVlcPlayer</name>
    <message>
        <source>Não foi possível iniciar o reprodutor de mídia (libvlc). Verifique se o VLC e os seus plugins estão instalados.</source>
        <translation>Unable to start the media player (libvlc). Check that VLC and its plugins are installed.</translation>
    </message>
    <message>
        <source>O arquivo de mídia não foi encontrado:
%1</source>
        <translation>The media file was not found:
%1</translation>
    </message>
    <message>
        <source>Não foi possível reproduzir o arquivo de mídia:
%1</source>
        <translation>Unable to play the media file:
%1</translation>
    </message>
    <message>
        <source>O arquivo de mídia está vazio:
%1</source>
        <translation>The media file is empty:
%1</translation>
    </message>
    <message>
        <source>A mídia é uma pasta, não um arquivo:
%1</source>
        <translation>The media is a folder, not a file:
%1</translation>
    </message>
    <message>
        <source>A mídia é um pipe (FIFO), não um arquivo comum:
%1</source>
        <translation>The media is a pipe (FIFO), not a regular file:
%1</translation>
    </message>
    <message>
        <source>A mídia é um dispositivo, não um arquivo comum:
%1</source>
        <translation>The media is a device, not a regular file:
%1</translation>
    </message>
    <message>
        <source>A mídia não é um arquivo comum:
%1</source>
        <translation>The media is not a regular file:
%1</translation>
    </message>
</context>
<context>
    <name>od::TPictureView</name>
    <message>
        <source>Carregar imagem...</source>
        <translation>Load picture...</translation>
    </message>
    <message>
        <source>Não foi possível abrir a imagem &quot;%1&quot;.
%2</source>
        <translation>Unable to open the picture &quot;%1&quot;.
%2</translation>
    </message>
    <message>
        <source>Carregar imagem</source>
        <translation>Load picture</translation>
    </message>
    <message>
        <source>Imagens (*.jpg *.jpeg *.png *.bmp *.gif);;Todos os arquivos (*)</source>
        <translation>Pictures (*.jpg *.jpeg *.png *.bmp *.gif);;All files (*)</translation>
    </message>
</context>
<context>
    <name>od::TPublicityView</name>
    <message>
        <source>Não foi possível carregar a página.</source>
        <translation>The page could not be loaded.</translation>
    </message>
    <message>
        <source>Verifique a conexão com a internet.</source>
        <translation>Check the internet connection.</translation>
    </message>
    <message>
        <source>Bem-vindo! O Ovrimo Dezire reproduz projetos de marcação: o vídeo com as marcas, as notas e os links que o autor fez nele.</source>
        <translation>Welcome! Ovrimo Dezire plays mark projects: the video with the marks, notes and links its author made in it.</translation>
    </message>
    <message>
        <source>Abra um projeto (.mmrk) na aba &quot;Projeto&quot;, arraste um arquivo para esta janela ou dê um duplo clique num projeto no gerenciador de arquivos.</source>
        <translation>Open a project (.mmrk) on the &quot;Project&quot; tab, drop a file on this window or double-click a project in the file manager.</translation>
    </message>
    <message>
        <source>A página do Ovrimo não pode ser mostrada aqui: o componente de páginas da web (pacote %1) não está instalado.</source>
        <translation>Ovrimo&apos;s page cannot be shown here: the web page component (package %1) is not installed.</translation>
    </message>
    <message>
        <source>Abrir a página no navegador</source>
        <translation>Open the page in the browser</translation>
    </message>
</context>
<context>
    <name>od::TResumeBar</name>
    <message>
        <source>Continuar de %1</source>
        <translation>Continue from %1</translation>
    </message>
    <message>
        <source>Continuar a aula de onde ela parou (C)</source>
        <translation>Continue the lesson where it was left (C)</translation>
    </message>
    <message>
        <source>Começar do início</source>
        <translation>Start from the beginning</translation>
    </message>
    <message>
        <source>Começar a aula do início (Home)</source>
        <translation>Start the lesson from the beginning (Home)</translation>
    </message>
</context>
<context>
    <name>od::TScreenSaverInhibitor</name>
    <message>
        <source>Reproduzindo uma aula</source>
        <translation>Playing a lesson</translation>
    </message>
</context>
<context>
    <name>od::TUpdateWizard</name>
    <message>
        <source>Atualização</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Próximo</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Sair</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Iniciar</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Obter atualização</source>
        <translation>Get update</translation>
    </message>
    <message>
        <source>Reiniciar</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>Contrato de licença</source>
        <translation>License agreement</translation>
    </message>
    <message>
        <source>Componentes da aplicação disponíveis</source>
        <translation>Available application components</translation>
    </message>
    <message>
        <source>Fazendo o download dos arquivos</source>
        <translation>Downloading files</translation>
    </message>
    <message>
        <source>Clique iniciar para verificar se há novas atualizações...</source>
        <translation>Click start to check for new updates...</translation>
    </message>
    <message>
        <source>Aceito</source>
        <translation>I accept</translation>
    </message>
    <message>
        <source>Não aceito</source>
        <translation>I do not accept</translation>
    </message>
    <message>
        <source>Arquivo</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Tamanho</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Nenhum arquivo encontrado para a atualização</source>
        <translation>No files found for the update</translation>
    </message>
    <message>
        <source>Progresso do arquivo atual</source>
        <translation>Current file progress</translation>
    </message>
    <message>
        <source>Progresso total</source>
        <translation>Total progress</translation>
    </message>
    <message>
        <source>Atualização concluída...</source>
        <translation>Update complete...</translation>
    </message>
    <message>
        <source>Clique reiniciar para iniciar a aplicação atualizada.</source>
        <translation>Click restart to start the updated application.</translation>
    </message>
    <message>
        <source>Exibir no editor de texto</source>
        <translation>Show in text editor</translation>
    </message>
    <message>
        <source>O que há de novo</source>
        <translation>What&apos;s new</translation>
    </message>
    <message>
        <source>Nova versão encontrada</source>
        <translation>New version found</translation>
    </message>
    <message>
        <source>Nova versão disponível.</source>
        <translation>New version available.</translation>
    </message>
    <message>
        <source>Não há novas versões disponíveis.</source>
        <translation>No new version available.</translation>
    </message>
    <message>
        <source>Nenhuma atualização encontrada no servidor...</source>
        <translation>No update found on the server...</translation>
    </message>
    <message>
        <source>A assinatura do arquivo de controle da atualização não confere.</source>
        <translation>The signature of the update&apos;s control file does not match.</translation>
    </message>
    <message>
        <source>O arquivo de controle da atualização não é válido.</source>
        <translation>The update&apos;s control file is not valid.</translation>
    </message>
    <message>
        <source>A pasta de instalação %1 não pode ser alterada. Atualize o programa pelo gerenciador de pacotes do sistema.</source>
        <translation>The installation folder %1 cannot be changed. Update the program through the system&apos;s package manager.</translation>
    </message>
    <message>
        <source>Falha no download da atualização</source>
        <translation>Update download failed</translation>
    </message>
    <message>
        <source>Versão atual</source>
        <translation>Current version</translation>
    </message>
    <message>
        <source>Nova versão</source>
        <translation>New version</translation>
    </message>
    <message>
        <source>O arquivo %1 não confere com a atualização.</source>
        <translation>The file %1 does not match the update.</translation>
    </message>
    <message>
        <source>Os arquivos antigos ficaram em %1.</source>
        <translation>The old files were left in %1.</translation>
    </message>
    <message>
        <source>A transferência foi cancelada.</source>
        <translation>The transfer was cancelled.</translation>
    </message>
    <message>
        <source>O servidor de atualização não foi encontrado ou não aceitou a conexão.</source>
        <translation>The update server was not found or did not accept the connection.</translation>
    </message>
    <message>
        <source>O servidor de atualização recusou o acesso.</source>
        <translation>The update server refused access.</translation>
    </message>
    <message>
        <source>O arquivo %1 não foi encontrado no servidor.</source>
        <translation>The file %1 was not found on the server.</translation>
    </message>
    <message>
        <source>O arquivo %1 é maior do que o esperado.</source>
        <translation>The file %1 is larger than expected.</translation>
    </message>
    <message>
        <source>Não foi possível gravar o arquivo %1 no disco.</source>
        <translation>The file %1 could not be written to the disk.</translation>
    </message>
    <message>
        <source>O servidor de atualização deixou de responder.</source>
        <translation>The update server stopped responding.</translation>
    </message>
    <message>
        <source>Não foi possível estabelecer uma conexão segura com o servidor de atualização.</source>
        <translation>A secure connection to the update server could not be established.</translation>
    </message>
    <message>
        <source>Não foi possível transferir o arquivo %1.</source>
        <translation>The file %1 could not be transferred.</translation>
    </message>
    <message>
        <source>A instalação tem um link simbólico em %1, onde deveria haver uma pasta.</source>
        <translation>The installation has a symbolic link at %1, where a folder should be.</translation>
    </message>
    <message>
        <source>A instalação tem um arquivo em %1, onde deveria haver uma pasta.</source>
        <translation>The installation has a file at %1, where a folder should be.</translation>
    </message>
    <message>
        <source>A instalação tem uma pasta em %1, onde deveria haver um arquivo.</source>
        <translation>The installation has a folder at %1, where a file should be.</translation>
    </message>
    <message>
        <source>Não foi possível instalar a atualização em %1.</source>
        <translation>The update could not be installed in %1.</translation>
    </message>
    <message>
        <source>Não foi possível iniciar a nova versão: %1. Inicie o programa de novo.</source>
        <translation>The new version could not be started: %1. Start the program again.</translation>
    </message>
    <message>
        <source>A verificação de atualização não terminou em %1 segundos.</source>
        <translation>The update check did not finish within %1 seconds.</translation>
    </message>
    <message>
        <source>Não foi possível conectar ao servidor de atualização ou obter dele o arquivo de controle da atualização.</source>
        <translation>Could not connect to the update server or get the update&apos;s control file from it.</translation>
    </message>
</context>
<context>
    <name>od::TfrmAcompanhamento</name>
    <message>
        <source>Acompanhamento</source>
        <translation>Follow-along</translation>
    </message>
    <message>
        <source>Marcas</source>
        <translation>Marks</translation>
    </message>
    <message>
        <source>Notas</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation>Unable to write to %1</translation>
    </message>
    <message>
        <source>Clique duas vezes numa marca (ou Enter) para tocá-la
Espaço: pausa ou continua</source>
        <translation>Double-click a mark (or Enter) to play it
Space: pause or resume</translation>
    </message>
    <message>
        <source>Clique duas vezes num link (ou Enter) para abri-lo
Espaço: pausa ou continua</source>
        <translation>Double-click a link (or Enter) to open it
Space: pause or resume</translation>
    </message>
    <message>
        <source>Texto da marca</source>
        <translation>Mark text</translation>
    </message>
    <message>
        <source>Links</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Texto da nota</source>
        <translation>Note text</translation>
    </message>
    <message>
        <source>vista</source>
        <translation>seen</translation>
    </message>
</context>
<context>
    <name>od::TfrmAuxProject</name>
    <message>
        <source>Projetos</source>
        <translation>Projects</translation>
    </message>
    <message>
        <source>Marcas de trechos do projeto</source>
        <translation>Marks of the project&apos;s segments</translation>
    </message>
    <message>
        <source>Lista de marcas e grupos</source>
        <translation>Marks and groups</translation>
    </message>
    <message>
        <source>Todas as marcas</source>
        <translation>All marks</translation>
    </message>
    <message>
        <source>Marcas do grupo</source>
        <translation>Marks of the group</translation>
    </message>
    <message>
        <source>Nota de posição</source>
        <translation>Point notes</translation>
    </message>
    <message>
        <source>Listagem de todas as notas de posição</source>
        <translation>All point notes</translation>
    </message>
    <message>
        <source>Pasta</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Nome do projeto</source>
        <translation>Project name</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Grupos</source>
        <translation>Groups</translation>
    </message>
    <message>
        <source>Padrão</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Dezire - Detalhes</source>
        <translation>Dezire - Details</translation>
    </message>
    <message>
        <source>Nome</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Trilha</source>
        <translation>Track</translation>
    </message>
    <message>
        <source>Início (ms)</source>
        <translation>Start (ms)</translation>
    </message>
    <message>
        <source>Fim (ms)</source>
        <translation>End (ms)</translation>
    </message>
    <message>
        <source>Início</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Fim</source>
        <translation>End</translation>
    </message>
    <message>
        <source>Duração</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>Marca</source>
        <translation>Mark</translation>
    </message>
    <message>
        <source>Tipo</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Automático</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>Destino</source>
        <translation>Target</translation>
    </message>
    <message>
        <source>Endereço web</source>
        <translation>Web address</translation>
    </message>
    <message>
        <source>Arquivo</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Sim</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Grupos de marcas</source>
        <translation>Mark groups</translation>
    </message>
    <message>
        <source>Notas</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Links da nota</source>
        <translation>Note links</translation>
    </message>
    <message>
        <source>Exportar folha de estudo…</source>
        <translation>Export study sheet…</translation>
    </message>
    <message>
        <source>Exportar folha de estudo</source>
        <translation>Export study sheet</translation>
    </message>
    <message>
        <source>Página HTML (*.html *.htm)</source>
        <translation>HTML page (*.html *.htm)</translation>
    </message>
    <message>
        <source>A folha de estudo não foi gravada em %1.</source>
        <translation>The study sheet was not written to %1.</translation>
    </message>
    <message>
        <source>A folha de estudo foi gravada em %1, com avisos:</source>
        <translation>The study sheet was written to %1, with warnings:</translation>
    </message>
    <message>
        <source>A folha de estudo foi gravada em %1.</source>
        <translation>The study sheet was written to %1.</translation>
    </message>
    <message>
        <source>Grava a aula em uma página HTML, para ler e imprimir: as marcas da lista de reprodução com suas imagens, as notas e os links.</source>
        <translation>Writes the lesson as an HTML page to read and print: the marks of the play list with their pictures, the notes and the links.</translation>
    </message>
</context>
<context>
    <name>od::TfrmManager</name>
    <message>
        <source>O projeto &quot;%1&quot; já está aberto: um link não o abre de novo.</source>
        <translation>The project &quot;%1&quot; is open already: a link does not open it again.</translation>
    </message>
    <message>
        <source>Já há %1 projetos abertos por links: feche algum para abrir outro.</source>
        <translation>%1 projects are open through links already: close one to open another.</translation>
    </message>
    <message>
        <source>A marca &quot;%1&quot; não está neste projeto.</source>
        <translation>This project has no mark &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Marcas vistas e ponto de retomada esquecidos</source>
        <translation>Seen marks and resume point forgotten</translation>
    </message>
    <message>
        <source>O link passa do fim da aula: ela espera no fim, em %1.</source>
        <translation>The link goes past the end of the lesson: it waits at the end, at %1.</translation>
    </message>
</context>
<context>
    <name>od::TfrmOvrimoReader</name>
    <message>
        <source>Péssimo</source>
        <translation>Terrible</translation>
    </message>
    <message>
        <source>Ruim</source>
        <translation>Poor</translation>
    </message>
    <message>
        <source>Bom</source>
        <translation>Good</translation>
    </message>
    <message>
        <source>Muito bom</source>
        <translation>Very good</translation>
    </message>
    <message>
        <source>Ótimo</source>
        <translation>Great</translation>
    </message>
    <message>
        <source>Excelente</source>
        <translation>Excellent</translation>
    </message>
    <message>
        <source>Projeto</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>Publicidade</source>
        <translation>Advertising</translation>
    </message>
    <message>
        <source>Configurações</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Doação</source>
        <translation>Donation</translation>
    </message>
    <message>
        <source>Sobre</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Nome do projeto</source>
        <translation>Project name</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Abrir de novo o último projeto</source>
        <translation>Open the last project again</translation>
    </message>
    <message>
        <source>Opções do projeto</source>
        <translation>Project options</translation>
    </message>
    <message>
        <source>Abrir projeto</source>
        <translation>Open project</translation>
    </message>
    <message>
        <source>Linguagem</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Português</source>
        <translation>Portuguese</translation>
    </message>
    <message>
        <source>Inglês</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Este aplicativo é feito nas horas livres de quem o escreve. Uma doação, de qualquer valor, paga o tempo de corrigir falhas, acompanhar novas versões das bibliotecas de mídia e trazer as melhorias que os usuários pedem.

Mova a barra abaixo para dar a sua nota ao aplicativo e, se quiser, clique em &quot;D O A R&quot;.</source>
        <translation>This application is written in its author&apos;s free time. A donation of any amount pays for the time to fix faults, keep up with new versions of the media libraries and bring the improvements users ask for.

Move the bar below to rate the application and, if you like, click &quot;D O N A T E&quot;.</translation>
    </message>
    <message>
        <source>Dê uma nota ao aplicativo</source>
        <translation>Rate the application</translation>
    </message>
    <message>
        <source>Vou doar</source>
        <translation>I will donate</translation>
    </message>
    <message>
        <source>Para o Desenvolvedor</source>
        <translation>to the developer</translation>
    </message>
    <message>
        <source>deste</source>
        <translation>of this</translation>
    </message>
    <message>
        <source>Aplicativo</source>
        <translation>application</translation>
    </message>
    <message>
        <source>D O A R</source>
        <translation>D O N A T E</translation>
    </message>
    <message>
        <source>Esta versão não tem endereço para doações.</source>
        <translation>This version has no donation address.</translation>
    </message>
    <message>
        <source>Bem-vindo ao Ovrimo Dezire!

Abra um projeto de marcação (.mmrk) na aba &quot;Projeto&quot;, arraste um para esta janela ou dê um duplo clique nele no gerenciador de arquivos. O vídeo toca os trechos marcados pelo autor, na ordem do grupo padrão, e o painel de acompanhamento mostra o texto de cada trecho e as notas com os seus links.</source>
        <translation>Welcome to Ovrimo Dezire!

Open a mark project (.mmrk) in the &quot;Project&quot; tab, drag one onto this window or double-click it in the file manager. The video plays the stretches the author marked, in the order of the default group, and the follow-along panel shows the text of each stretch and the notes with their links.</translation>
    </message>
    <message>
        <source>Projeto:</source>
        <translation>Project:</translation>
    </message>
    <message>
        <source>Versão</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Atualização</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Recomendo salvar seu trabalho antes de atualizar...</source>
        <translation>I recommend saving your work before updating...</translation>
    </message>
    <message>
        <source>Atualizar</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Reprodução automática</source>
        <translation>Autoplay</translation>
    </message>
    <message>
        <source>Por que doar?</source>
        <translation>Why donate?</translation>
    </message>
    <message>
        <source>Caso isto seja aplicável a este software</source>
        <translation>Should this apply to this software</translation>
    </message>
    <message>
        <source>Arquivo MMRK (*.mmrk)</source>
        <translation>MMRK file (*.mmrk)</translation>
    </message>
    <message>
        <source>Projetos recentes</source>
        <translation>Recent projects</translation>
    </message>
    <message>
        <source>Nenhum projeto aberto ainda</source>
        <translation>No project opened yet</translation>
    </message>
</context>
<context>
    <name>od::TfrmSlideView</name>
    <message>
        <source>Primeira imagem</source>
        <translation>First picture</translation>
    </message>
    <message>
        <source>Imagem anterior</source>
        <translation>Previous picture</translation>
    </message>
    <message>
        <source>Apresentar</source>
        <translation>Play the slide show</translation>
    </message>
    <message>
        <source>Pausar</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Próxima imagem</source>
        <translation>Next picture</translation>
    </message>
    <message>
        <source>Última imagem</source>
        <translation>Last picture</translation>
    </message>
    <message>
        <source>Segundos entre duas imagens da apresentação</source>
        <translation>Seconds between two pictures of the slide show</translation>
    </message>
    <message>
        <source>A pasta &quot;%1&quot; não foi encontrada.</source>
        <translation>The folder &quot;%1&quot; was not found.</translation>
    </message>
    <message>
        <source>A pasta &quot;%1&quot; não pode ser lida.</source>
        <translation>The folder &quot;%1&quot; cannot be read.</translation>
    </message>
    <message>
        <source>01 de N</source>
        <translation>01 of N</translation>
    </message>
    <message>
        <source>%1 de %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>Slides - %1</source>
        <translation>Slide viewer - %1</translation>
    </message>
    <message>
        <source>Arquivo da imagem</source>
        <translation>Picture file</translation>
    </message>
    <message>
        <source>Imagem</source>
        <translation>Picture</translation>
    </message>
</context>
<context>
    <name>od::TfrmViewer</name>
    <message>
        <source>Primeiro projeto aberto</source>
        <translation>First open project</translation>
    </message>
    <message>
        <source>Projeto anterior</source>
        <translation>Previous project</translation>
    </message>
    <message>
        <source>Reproduzir (Espaço)</source>
        <translation>Play (Space)</translation>
    </message>
    <message>
        <source>Pausar (Espaço)</source>
        <translation>Pause (Space)</translation>
    </message>
    <message>
        <source>Próximo projeto</source>
        <translation>Next project</translation>
    </message>
    <message>
        <source>Último projeto aberto</source>
        <translation>Last open project</translation>
    </message>
    <message>
        <source>Sem som (M)</source>
        <translation>Mute (M)</translation>
    </message>
    <message>
        <source>Volume (↑/↓)</source>
        <translation>Volume (↑/↓)</translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation>Unable to write to %1</translation>
    </message>
    <message>
        <source>Repetir a marca (L)</source>
        <translation>Repeat the mark (L)</translation>
    </message>
    <message>
        <source>Dezire - Visualizador</source>
        <translation>Dezire - Viewer</translation>
    </message>
    <message>
        <source>A pasta de imagens não pôde ser criada:
%1</source>
        <translation>The pictures folder could not be made:
%1</translation>
    </message>
    <message>
        <source>Não foi possível criar um arquivo na pasta de imagens:
%1</source>
        <translation>No file could be made in the pictures folder:
%1</translation>
    </message>
    <message>
        <source>Repetir a marca: ligado</source>
        <translation>Repeat the mark: on</translation>
    </message>
    <message>
        <source>Repetir a marca: desligado</source>
        <translation>Repeat the mark: off</translation>
    </message>
    <message>
        <source>Reproduzir / pausar</source>
        <translation>Play / pause</translation>
    </message>
    <message>
        <source>Marca anterior</source>
        <translation>Previous mark</translation>
    </message>
    <message>
        <source>Próxima marca</source>
        <translation>Next mark</translation>
    </message>
    <message>
        <source>Tela cheia</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>Repetir a marca</source>
        <translation>Repeat the mark</translation>
    </message>
    <message>
        <source>Sem som</source>
        <translation>Sound off</translation>
    </message>
    <message>
        <source>Salvar a imagem</source>
        <translation>Save the picture</translation>
    </message>
    <message>
        <source>Controle do ponto de execução
←/→, a roda do mouse: 5 segundos; PgUp/PgDn: marca anterior/seguinte</source>
        <translation>Playback position
←/→, the mouse wheel: 5 seconds; PgUp/PgDn: previous/next mark</translation>
    </message>
    <message>
        <source>Volume: %1%</source>
        <translation>Volume: %1%</translation>
    </message>
    <message>
        <source>Não foi possível salvar a imagem.</source>
        <translation>The picture could not be saved.</translation>
    </message>
    <message>
        <source>A mídia não tem imagem.</source>
        <translation>The media has no picture.</translation>
    </message>
    <message>
        <source>Imagem salva em %1</source>
        <translation>Picture saved in %1</translation>
    </message>
    <message>
        <source>Som ligado</source>
        <translation>Sound on</translation>
    </message>
    <message>
        <source>Ponto de execução</source>
        <translation>Playing position</translation>
    </message>
    <message>
        <source>Reproduzir</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Pausar</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Copiar o link deste momento</source>
        <translation>Copy the link to this moment</translation>
    </message>
    <message>
        <source>Link deste momento copiado (%1)</source>
        <translation>Link to this moment copied (%1)</translation>
    </message>
    <message>
        <source>Esquecer as marcas vistas</source>
        <translation>Forget the seen marks</translation>
    </message>
    <message>
        <source>Mais devagar</source>
        <translation>Slower</translation>
    </message>
    <message>
        <source>Mais rápido</source>
        <translation>Faster</translation>
    </message>
    <message>
        <source>Velocidade normal</source>
        <translation>Normal speed</translation>
    </message>
    <message>
        <source>Próxima faixa de áudio</source>
        <translation>Next audio track</translation>
    </message>
    <message>
        <source>Próxima legenda</source>
        <translation>Next subtitles</translation>
    </message>
    <message>
        <source>Abrir arquivo de legendas...</source>
        <translation>Open subtitle file...</translation>
    </message>
    <message>
        <source>Clique: pausa ou continua (Espaço)
Duplo clique: tela cheia (F; Esc para sair)
Roda do mouse: volume (↑/↓)
S: salvar a imagem
[ / ]: velocidade (Backspace: normal)
B / V: faixa de áudio / legendas
Botão direito: os comandos, com as suas teclas</source>
        <translation>Click: pause or resume (Space)
Double click: full screen (F; Esc to leave)
Mouse wheel: volume (↑/↓)
S: save the picture
[ / ]: speed (Backspace: normal)
B / V: audio track / subtitles
Right click: the commands, with their keys</translation>
    </message>
    <message>
        <source>Velocidade ([ e ]; Backspace: normal)</source>
        <translation>Speed ([ and ]; Backspace: normal)</translation>
    </message>
    <message>
        <source>Faixa de áudio</source>
        <translation>Audio track</translation>
    </message>
    <message>
        <source>Legendas</source>
        <translation>Subtitles</translation>
    </message>
    <message>
        <source>Velocidade</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Velocidade %1×</source>
        <translation>Speed %1×</translation>
    </message>
    <message>
        <source>%1 — fim da aula</source>
        <translation>%1 — end of the lesson</translation>
    </message>
    <message>
        <source>%1 — início da aula</source>
        <translation>%1 — start of the lesson</translation>
    </message>
    <message>
        <source>Teclas do visualizador</source>
        <translation>Viewer keys</translation>
    </message>
    <message>
        <source>Voltar {seek} segundos</source>
        <translation>Back {seek} seconds</translation>
    </message>
    <message>
        <source>Avançar {seek} segundos</source>
        <translation>Forward {seek} seconds</translation>
    </message>
    <message>
        <source>Aumentar o volume em {volume}%</source>
        <translation>Volume up {volume}%</translation>
    </message>
    <message>
        <source>Diminuir o volume em {volume}%</source>
        <translation>Volume down {volume}%</translation>
    </message>
    <message>
        <source>Fechar esta tabela; sair da tela cheia</source>
        <translation>Close this table; leave full screen</translation>
    </message>
    <message>
        <source>Continuar de onde a aula parou</source>
        <translation>Go on from where the lesson stopped</translation>
    </message>
    <message>
        <source>Começar do início</source>
        <translation>Start from the beginning</translation>
    </message>
</context>
</TS>
