<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>QObject</name>
    <message>
        <source>%1 already exists. Replace it?</source>
        <translation>%1 existe déjà. Le remplacer ?</translation>
    </message>
</context>
<context>
    <name>RecordCancelled</name>
    <message>
        <source>Write, read</source>
        <translation>Écriture, lecture</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Écriture</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Lecture</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
</context>
<context>
    <name>RecordText</name>
    <message>
        <source>%1 bytes</source>
        <translation>%1 octets</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Échec</translation>
    </message>
    <message>
        <source>Date and time</source>
        <translation>Date et heure</translation>
    </message>
    <message>
        <source>Buffer</source>
        <translation>Tampon</translation>
    </message>
    <message>
        <source>Write (MiB/s)</source>
        <translation>Écriture (MiB/s)</translation>
    </message>
    <message>
        <source>Read (MiB/s)</source>
        <translation>Lecture (MiB/s)</translation>
    </message>
    <message>
        <source>Written</source>
        <translation>Écrit</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Lu</translation>
    </message>
    <message>
        <source>Lost</source>
        <translation>Perdu</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Annulé</translation>
    </message>
    <message>
        <source>Mount point</source>
        <translation>Point de montage</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>File system</source>
        <translation>Système de fichiers</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Périphérique</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>TestDiskForm</name>
    <message>
        <source>Test Disk Speed</source>
        <translation>Tester la vitesse du disque</translation>
    </message>
    <message>
        <source>Disk Buffer Size</source>
        <translation>Taille du tampon</translation>
    </message>
    <message>
        <source>Buffer size</source>
        <translation>Taille du tampon</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Volume to test</source>
        <translation>Volume à tester</translation>
    </message>
    <message>
        <source>Directories</source>
        <translation>Dossiers</translation>
    </message>
    <message>
        <source>Files in the directory</source>
        <translation>Fichiers du dossier</translation>
    </message>
    <message>
        <source>Run Test</source>
        <translation>Tester</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Test results</source>
        <translation>Résultats du test</translation>
    </message>
    <message>
        <source>Run Continuous</source>
        <translation>Tester en boucle</translation>
    </message>
    <message>
        <source>Test size:</source>
        <translation>Taille du test :</translation>
    </message>
    <message>
        <source>Test size</source>
        <translation>Taille du test</translation>
    </message>
    <message>
        <source>How much a test writes and reads back</source>
        <translation>Quantité de données qu&apos;un test écrit puis relit</translation>
    </message>
</context>
<context>
    <name>app::HandlerGuard</name>
    <message>
        <source>Out of memory.</source>
        <translation>Mémoire insuffisante.</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Erreur inconnue</translation>
    </message>
</context>
<context>
    <name>chart::GraphTable</name>
    <message>
        <source>Write</source>
        <translation>Écriture</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Lecture</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Passage</translation>
    </message>
    <message>
        <source>Phase</source>
        <translation>Phase</translation>
    </message>
    <message>
        <source>Rate (%1)</source>
        <translation>Débit (%1)</translation>
    </message>
    <message>
        <source>Bytes</source>
        <translation>Octets</translation>
    </message>
    <message>
        <source>Bytes lost</source>
        <translation>Octets perdus</translation>
    </message>
    <message>
        <source>From (%1)</source>
        <translation>De (%1)</translation>
    </message>
    <message>
        <source>To (%1)</source>
        <translation>À (%1)</translation>
    </message>
    <message>
        <source>Run %1</source>
        <translation>Passage %1</translation>
    </message>
</context>
<context>
    <name>chart::RateChart</name>
    <message>
        <source>Rate graph</source>
        <translation>Graphique du débit</translation>
    </message>
    <message>
        <source>Write and read rate against the position in the file</source>
        <translation>Débit d&apos;écriture et de lecture selon la position dans le fichier</translation>
    </message>
    <message>
        <source>Not as written</source>
        <translation>Différent des données écrites</translation>
    </message>
    <message>
        <source>Could not be read</source>
        <translation>Illisible</translation>
    </message>
    <message>
        <source>Rate (MiB/s, logarithmic)</source>
        <translation>Débit (MiB/s, logarithmique)</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Écriture</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Lecture</translation>
    </message>
    <message>
        <source>Solid: write, dashed: read</source>
        <translation>Trait plein : écriture, pointillés : lecture</translation>
    </message>
    <message>
        <source>Position in file</source>
        <translation>Position dans le fichier</translation>
    </message>
    <message>
        <source>Rate</source>
        <translation>Débit</translation>
    </message>
    <message>
        <source>Copy Picture</source>
        <translation>Copier l&apos;image</translation>
    </message>
    <message>
        <source>Save as PNG...</source>
        <translation>Enregistrer en PNG...</translation>
    </message>
    <message>
        <source>Stretches of the graph</source>
        <translation>Segments du graphique</translation>
    </message>
    <message>
        <source>Each stretch of the file that moved at one rate</source>
        <translation>Chaque segment du fichier transféré à un même débit</translation>
    </message>
</context>
<context>
    <name>cli</name>
    <message>
        <source>Could not wait for the cycle: %1</source>
        <translation>Impossible d&apos;attendre le cycle : %1</translation>
    </message>
    <message>
        <source>The history is locked by another program: %1: its cycles wait, and go in when the lock goes</source>
        <translation>L&apos;historique est verrouillé par un autre programme : %1 : les cycles de ce programme attendent et y entreront dès que le verrou sera levé</translation>
    </message>
    <message>
        <source>Could not keep 1 cycle in the history: %1 stayed locked by another program</source>
        <translation>Impossible de conserver 1 cycle dans l&apos;historique : %1 est resté verrouillé par un autre programme</translation>
    </message>
    <message>
        <source>Could not keep %1 cycles in the history: %2 stayed locked by another program</source>
        <translation>Impossible de conserver %1 cycles dans l&apos;historique : %2 est resté verrouillé par un autre programme</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Mémoire insuffisante</translation>
    </message>
    <message>
        <source>Could not keep the history: %1</source>
        <translation>Impossible de conserver l&apos;historique : %1</translation>
    </message>
    <message>
        <source>Results cannot be kept: %1</source>
        <translation>Les résultats ne peuvent pas être conservés : %1</translation>
    </message>
    <message>
        <source>signal %1</source>
        <translation>le signal %1</translation>
    </message>
    <message>
        <source>Ended by %1</source>
        <translation>Terminé par %1</translation>
    </message>
    <message>
        <source>Ended by %1 during the write phase</source>
        <translation>Terminé par %1 pendant la phase d&apos;écriture</translation>
    </message>
    <message>
        <source>Ended by %1 during the read phase</source>
        <translation>Terminé par %1 pendant la phase de lecture</translation>
    </message>
    <message>
        <source>Could not write the metrics file: %1: %2</source>
        <translation>Impossible d&apos;écrire le fichier de métriques : %1 : %2</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>Invalid buffer size &apos;%1&apos;: the sizes in KB are %2</source>
        <translation>Taille de tampon non valable « %1 » : les tailles en KB sont %2</translation>
    </message>
    <message>
        <source>Invalid number of cycles &apos;%1&apos;: it must be a whole number from 1 to %2</source>
        <translation>Nombre de cycles non valable « %1 » : ce doit être un nombre entier de 1 à %2</translation>
    </message>
    <message>
        <source>%1 and %2 cannot be given together</source>
        <translation>%1 et %2 ne peuvent pas être utilisés ensemble</translation>
    </message>
    <message>
        <source>Invalid size &apos;%1&apos;: it must be a whole number of bytes above 0, or of K, M, G or T</source>
        <translation>Taille non valable « %1 » : ce doit être un nombre entier d&apos;octets supérieur à 0, ou de K, M, G ou T</translation>
    </message>
    <message>
        <source>The metrics file&apos;s name is empty</source>
        <translation>Le nom du fichier de métriques est vide</translation>
    </message>
    <message>
        <source>Only one directory can be tested at a time</source>
        <translation>Un seul répertoire peut être testé à la fois</translation>
    </message>
    <message>
        <source>The directory name is empty</source>
        <translation>Le nom du répertoire est vide</translation>
    </message>
    <message>
        <source>Measures how fast the volume holding DIRECTORY (default: the current directory)
accepts and returns data: writes &quot;Disk Speed Test File&quot; there until the volume
is full, reads it back, reports elapsed time and KB/sec of each phase, and
removes the file.
</source>
        <translation>Mesure la vitesse à laquelle le volume contenant DIRECTORY (par défaut : le
répertoire courant) accepte et restitue les données : y écrit
&quot;Disk Speed Test File&quot; jusqu&apos;à ce que le volume soit plein, le relit, indique
le temps écoulé et les KB/sec de chaque phase, puis supprime le fichier.
</translation>
    </message>
    <message>
        <source>  --buffer KB     size of one transfer in KB (default 512), one of
                  %1
</source>
        <translation>  --buffer KB     taille d&apos;un transfert en KB (512 par défaut), parmi
                  %1
</translation>
    </message>
    <message>
        <source>  --cycles N      run N cycles, one after another (default 1)
</source>
        <translation>  --cycles N      exécuter N cycles l&apos;un après l&apos;autre (1 par défaut)
</translation>
    </message>
    <message>
        <source>  --continuous    run cycles until interrupted
</source>
        <translation>  --continuous    exécuter des cycles jusqu&apos;à interruption
</translation>
    </message>
    <message>
        <source>  --size SIZE     end the write phase once SIZE bytes are written; K, M, G, T
                  count in 1024s (default: fill the volume)
</source>
        <translation>  --size SIZE     terminer la phase d&apos;écriture une fois SIZE octets écrits ;
                  K, M, G, T comptent par 1024 (par défaut : remplir le volume)
</translation>
    </message>
    <message>
        <source>  --json          report each cycle as one JSON object on a line (JSON Lines)
</source>
        <translation>  --json          rendre compte de chaque cycle par un objet JSON sur une ligne
                  (JSON Lines)
</translation>
    </message>
    <message>
        <source>  --history       also keep each cycle in the history that the window shows
</source>
        <translation>  --history       conserver aussi chaque cycle dans l&apos;historique qu&apos;affiche la
                  fenêtre
</translation>
    </message>
    <message>
        <source>  --metrics FILE  after each cycle, replace FILE with its figures in the
                  Prometheus text format (node_exporter&apos;s textfile collector)
</source>
        <translation>  --metrics FILE  après chaque cycle, remplacer FILE par ses mesures au format
                  texte de Prometheus (collecteur textfile de node_exporter)
</translation>
    </message>
    <message>
        <source>  -h, --help      show this help and exit
</source>
        <translation>  -h, --help      afficher cette aide et quitter
</translation>
    </message>
    <message>
        <source>  --version       show the version and exit
</source>
        <translation>  --version       afficher la version et quitter
</translation>
    </message>
    <message>
        <source>Ctrl+C ends the running phase and starts no further cycle. A second Ctrl+C,
SIGTERM, SIGHUP or SIGQUIT ends the program at once, even while the volume
does not answer, and says which phase it was in. Exit status: 0 when every
cycle ran, 1 when a cycle failed, 2 for a bad command line, 128 + the
signal&apos;s number when a signal ended it (130 for SIGINT, 143 for SIGTERM, 129
for SIGHUP, 131 for SIGQUIT).
</source>
        <translation>Ctrl+C termine la phase en cours et ne lance plus de cycle. Un second Ctrl+C,
SIGTERM, SIGHUP ou SIGQUIT termine le programme immédiatement, même si le
volume ne répond pas, et indique la phase en cours. Code de sortie : 0 si tous
les cycles ont abouti, 1 si un cycle a échoué, 2 pour une ligne de commande
incorrecte, 128 + le numéro du signal si un signal l&apos;a terminé (130 pour
SIGINT, 143 pour SIGTERM, 129 pour SIGHUP, 131 pour SIGQUIT).
</translation>
    </message>
    <message>
        <source>Try &apos;%1&apos; for more information.
</source>
        <translation>Saisissez « %1 » pour plus d&apos;informations.
</translation>
    </message>
    <message>
        <source>Could not write the report</source>
        <translation>Impossible d&apos;écrire le rapport</translation>
    </message>
    <message>
        <source>Could not write the report: %1</source>
        <translation>Impossible d&apos;écrire le rapport : %1</translation>
    </message>
    <message>
        <source>--probe and --%1 cannot be given together</source>
        <translation>--probe et --%1 ne peuvent pas être utilisés ensemble</translation>
    </message>
    <message>
        <source>Usage: testdiskspeed-cli [--buffer KB] [--cycles N | --continuous]
                         [--size SIZE] [--json] [--history] [--metrics FILE]
                         [DIRECTORY]
       testdiskspeed-cli --probe [--json] [--metrics FILE] [DIRECTORY]
</source>
        <translation>Usage : testdiskspeed-cli [--buffer KB] [--cycles N | --continuous]
                          [--size SIZE] [--json] [--history] [--metrics FILE]
                          [DIRECTORY]
        testdiskspeed-cli --probe [--json] [--metrics FILE] [DIRECTORY]
</translation>
    </message>
    <message>
        <source>  --probe         look for a counterfeit drive without filling the volume:
                  take its free space with one file, write stamps spread over
                  it and read them back; exit status 1 for a counterfeit. On a
                  counterfeit, what is written past its real size lands on its
                  first blocks, as a fill&apos;s writes do, and other files there
                  may be damaged: --probe is the consent to that. It samples;
                  only the full test checks every byte
</source>
        <translation>  --probe         chercher un disque contrefait sans remplir le volume :
                  occuper son espace libre avec un fichier, y écrire des
                  marques réparties et les relire ; code de sortie 1 pour une
                  contrefaçon. Sur une contrefaçon, ce qui est écrit au-delà de
                  sa taille réelle aboutit sur ses premiers blocs, comme les
                  écritures d&apos;un remplissage, et d&apos;autres fichiers peuvent y
                  être endommagés : --probe vaut consentement. Elle procède par
                  échantillons ; seul le test complet vérifie chaque octet
</translation>
    </message>
    <message>
        <source>Could not wait for the probe: %1</source>
        <translation>Impossible d&apos;attendre la sonde : %1</translation>
    </message>
</context>
<context>
    <name>controls::BufferSizeSlider</name>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
</context>
<context>
    <name>controls::DirectoryList</name>
    <message>
        <source>%1. The window opened in %2</source>
        <translation>%1. La fenêtre s&apos;est ouverte dans %2</translation>
    </message>
    <message>
        <source>Waiting for the directory...</source>
        <translation>En attente du dossier...</translation>
    </message>
    <message>
        <source>The directory does not answer.</source>
        <translation>Le dossier ne répond pas.</translation>
    </message>
    <message>
        <source>Could not open directory: %1: %2</source>
        <translation>Impossible d&apos;ouvrir le dossier : %1 : %2</translation>
    </message>
    <message>
        <source>Could not read directory: %1: %2</source>
        <translation>Impossible de lire le dossier : %1 : %2</translation>
    </message>
    <message>
        <source>Could not open the current directory: %1</source>
        <translation>Impossible d&apos;ouvrir le dossier actuel : %1</translation>
    </message>
</context>
<context>
    <name>controls::MessageListBox</name>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Show Results</source>
        <translation>Afficher les résultats</translation>
    </message>
</context>
<context>
    <name>controls::TestSizeBox</name>
    <message>
        <source>Fill the volume</source>
        <translation>Remplir le volume</translation>
    </message>
    <message>
        <source>Probe for a counterfeit</source>
        <translation>Détecter une contrefaçon</translation>
    </message>
</context>
<context>
    <name>controls::VolumeSelector</name>
    <message>
        <source>  (not answering)</source>
        <translation>  (ne répond pas)</translation>
    </message>
    <message>
        <source>%1 free of %2</source>
        <translation>%1 libres sur %2</translation>
    </message>
    <message>
        <source>memory</source>
        <translation>mémoire</translation>
    </message>
</context>
<context>
    <name>history</name>
    <message>
        <source>Could not save file: %1: %2</source>
        <translation>Impossible d&apos;enregistrer le fichier : %1 : %2</translation>
    </message>
    <message>
        <source>Could not create folder: %1: %2</source>
        <translation>Impossible de créer le dossier : %1 : %2</translation>
    </message>
    <message>
        <source>Could not use the history: %1: %2</source>
        <translation>Impossible d&apos;utiliser l&apos;historique : %1 : %2</translation>
    </message>
    <message>
        <source>%1 is a history of a newer version of this program: it was not read and is left as it is</source>
        <translation>%1 est un historique d&apos;une version plus récente de ce programme : il n&apos;a pas été lu et reste tel quel</translation>
    </message>
    <message>
        <source>Results are not kept: Qt&apos;s SQLite driver (libqt6sql6-sqlite) is missing</source>
        <translation>Les résultats ne sont pas conservés : le pilote SQLite de Qt (libqt6sql6-sqlite) est absent</translation>
    </message>
    <message>
        <source>%1 is %2, not a history of this program: it was not read and is left as it is</source>
        <translation>%1 est %2, pas un historique de ce programme : il n&apos;a pas été lu et reste tel quel</translation>
    </message>
    <message>
        <source>%1 is not a history of this program: it was not read and is left as it is</source>
        <translation>%1 n&apos;est pas un historique de ce programme : il n&apos;a pas été lu et reste tel quel</translation>
    </message>
    <message>
        <source>%1 is a history whose log %1%2 is %3, not a history of this program&apos;s log: it was not read and is left as it is</source>
        <translation>%1 est un historique dont le journal %1%2 est %3, pas le journal d&apos;un historique de ce programme : il n&apos;a pas été lu et reste tel quel</translation>
    </message>
    <message>
        <source>%1 changed as it was opened, not a history of this program: it was not read and is left as it is</source>
        <translation>%1 a changé à l&apos;ouverture, pas un historique de ce programme : il n&apos;a pas été lu et reste tel quel</translation>
    </message>
    <message>
        <source>Could not open the history: %1: %2</source>
        <translation>Impossible d&apos;ouvrir l&apos;historique : %1 : %2</translation>
    </message>
    <message>
        <source>Could not create file: %1: %2</source>
        <translation>Impossible de créer le fichier : %1 : %2</translation>
    </message>
    <message>
        <source>%1 is now a history of a newer version of this program: the cycle was not kept in it</source>
        <translation>%1 est désormais un historique d&apos;une version plus récente de ce programme : le cycle n&apos;y a pas été conservé</translation>
    </message>
    <message>
        <source>Could not write the history: %1: %2</source>
        <translation>Impossible d&apos;écrire l&apos;historique : %1 : %2</translation>
    </message>
    <message>
        <source>Could not look at: %1: %2</source>
        <translation>Impossible d&apos;examiner : %1 : %2</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>un dossier</translation>
    </message>
    <message>
        <source>a FIFO</source>
        <translation>une FIFO</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>un périphérique</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>un socket</translation>
    </message>
    <message>
        <source>a link</source>
        <translation>un lien</translation>
    </message>
    <message>
        <source>a file</source>
        <translation>un fichier</translation>
    </message>
    <message>
        <source>nothing</source>
        <translation>rien</translation>
    </message>
    <message>
        <source>%1 is %2, not a file: it was not read</source>
        <translation>%1 est %2, pas un fichier : il n&apos;a pas été lu</translation>
    </message>
    <message>
        <source>%1 is a link, not a file: it was not read</source>
        <translation>%1 est un lien, pas un fichier : il n&apos;a pas été lu</translation>
    </message>
    <message>
        <source>Could not open file: %1: %2</source>
        <translation>Impossible d&apos;ouvrir le fichier : %1 : %2</translation>
    </message>
    <message>
        <source>%1 is not a file: it was not read</source>
        <translation>%1 n&apos;est pas un fichier : il n&apos;a pas été lu</translation>
    </message>
    <message>
        <source>Could not read file: %1: %2</source>
        <translation>Impossible de lire le fichier : %1 : %2</translation>
    </message>
</context>
<context>
    <name>main_window::TTestDiskForm</name>
    <message>
        <source>Buffer Size: %1 KB</source>
        <translation>Taille du tampon : %1 KB</translation>
    </message>
    <message>
        <source>The volume under test does not answer.

Leave without waiting for it? The test file goes once the volume lets go of it.</source>
        <translation>Le volume testé ne répond pas.

Quitter sans l&apos;attendre ? Le fichier de test disparaît dès que le volume le libère.</translation>
    </message>
    <message>
        <source>The probe writes stamps across all the free space of the volume holding %1 and reads them back, without filling it.

On a counterfeit drive, what is written past its real size lands on its first blocks, as a full test&apos;s writes do, and other files there can be damaged. Probe the volume?</source>
        <translation>La sonde écrit des marques sur tout l&apos;espace libre du volume contenant %1 et les relit, sans le remplir.

Sur un disque contrefait, ce qui est écrit au-delà de sa taille réelle aboutit sur ses premiers blocs, comme les écritures du test complet, et d&apos;autres fichiers peuvent y être endommagés. Sonder le volume ?</translation>
    </message>
    <message>
        <source>Probing for a counterfeit...</source>
        <translation>Recherche d&apos;une contrefaçon...</translation>
    </message>
    <message>
        <source>Taking the free space...</source>
        <translation>Occupation de l&apos;espace libre...</translation>
    </message>
    <message>
        <source>Writing stamps: %1%</source>
        <translation>Écriture des marques : %1%</translation>
    </message>
    <message>
        <source>Reading them back: %1%</source>
        <translation>Relecture : %1%</translation>
    </message>
    <message>
        <source>Narrowing down the size: %1%</source>
        <translation>Affinage de la taille : %1%</translation>
    </message>
</context>
<context>
    <name>platform</name>
    <message>
        <source>Could not take signals: %1</source>
        <translation>Impossible de prendre en charge les signaux : %1</translation>
    </message>
    <message>
        <source>Could not open %1: %2</source>
        <translation>Impossible d&apos;ouvrir %1 : %2</translation>
    </message>
</context>
<context>
    <name>probe</name>
    <message>
        <source>Cannot probe %1: its file system does not tell where a file lies on the drive; run the full test, which fills the volume and checks every byte</source>
        <translation>Impossible de sonder %1 : son système de fichiers ne dit pas où un fichier se trouve sur le disque ; lancez le test complet, qui remplit le volume et vérifie chaque octet</translation>
    </message>
    <message>
        <source>Cannot probe %1: only %2 is free, and it needs %3; run the full test, which fills the volume and checks every byte</source>
        <translation>Impossible de sonder %1 : seuls %2 sont libres, et la sonde en demande %3 ; lancez le test complet, qui remplit le volume et vérifie chaque octet</translation>
    </message>
    <message>
        <source>Cannot probe %1: its file system cannot preallocate a file; run the full test, which fills the volume and checks every byte</source>
        <translation>Impossible de sonder %1 : son système de fichiers ne peut pas préallouer un fichier ; lancez le test complet, qui remplit le volume et vérifie chaque octet</translation>
    </message>
    <message>
        <source>Could not preallocate the probe&apos;s file in %1: %2</source>
        <translation>Impossible de préallouer le fichier de la sonde dans %1 : %2</translation>
    </message>
    <message>
        <source>Could not write the probe&apos;s file in %1: %2</source>
        <translation>Impossible d&apos;écrire le fichier de la sonde dans %1 : %2</translation>
    </message>
    <message>
        <source>Could not read the probe&apos;s file in %1: %2</source>
        <translation>Impossible de lire le fichier de la sonde dans %1 : %2</translation>
    </message>
    <message>
        <source>The probe was cancelled</source>
        <translation>La sonde a été annulée</translation>
    </message>
    <message>
        <source>The drive keeps only about %1 of the %2 it shows: a counterfeit.</source>
        <translation>Le disque ne garde qu&apos;environ %1 des %2 qu&apos;il affiche : une contrefaçon.</translation>
    </message>
    <message>
        <source>The drive keeps only about %1 of what it shows: a counterfeit.</source>
        <translation>Le disque ne garde qu&apos;environ %1 de ce qu&apos;il affiche : une contrefaçon.</translation>
    </message>
    <message>
        <source>No sign of a counterfeit: 1 stamp across all %1 free came back as written.</source>
        <translation>Aucun signe de contrefaçon : 1 marque répartie sur les %1 libres est revenue telle qu&apos;écrite.</translation>
    </message>
    <message>
        <source>No sign of a counterfeit: %1 stamps across all %2 free came back as written.</source>
        <translation>Aucun signe de contrefaçon : %1 marques réparties sur les %2 libres sont revenues telles qu&apos;écrites.</translation>
    </message>
    <message>
        <source>The probe wrote %1 in %2 s.</source>
        <translation>La sonde a écrit %1 en %2 s.</translation>
    </message>
</context>
<context>
    <name>results_window::HistoryTable</name>
    <message>
        <source>Results history</source>
        <translation>Historique des résultats</translation>
    </message>
    <message>
        <source>Save History</source>
        <translation>Enregistrer l&apos;historique</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Fichiers CSV (*.csv)</translation>
    </message>
    <message>
        <source>Remove the one result from the history?</source>
        <translation>Supprimer l&apos;unique résultat de l&apos;historique ?</translation>
    </message>
    <message>
        <source>Remove all %1 results from the history?</source>
        <translation>Supprimer les %1 résultats de l&apos;historique ?</translation>
    </message>
    <message>
        <source>Clear History</source>
        <translation>Effacer l&apos;historique</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Save Selected as CSV...</source>
        <translation>Enregistrer la sélection en CSV...</translation>
    </message>
    <message>
        <source>Save All of %1 as CSV...</source>
        <translation>Enregistrer tous les résultats de %1 en CSV...</translation>
    </message>
    <message>
        <source>Save All of a Volume as CSV...</source>
        <translation>Enregistrer tous les résultats d&apos;un volume en CSV...</translation>
    </message>
    <message>
        <source>Save All as CSV...</source>
        <translation>Tout enregistrer en CSV...</translation>
    </message>
    <message>
        <source>Clear History...</source>
        <translation>Effacer l&apos;historique...</translation>
    </message>
</context>
<context>
    <name>results_window::PhaseProgress</name>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 h</source>
        <translation>%1 h</translation>
    </message>
    <message>
        <source>Reading: %1% of the file</source>
        <translation>Lecture : %1 % du fichier</translation>
    </message>
    <message>
        <source>Writing: %1% of the size limit</source>
        <translation>Écriture : %1 % de la taille limite</translation>
    </message>
    <message>
        <source>Writing: %1% of the free space</source>
        <translation>Écriture : %1 % de l&apos;espace libre</translation>
    </message>
    <message>
        <source>Reading: %1% of the file, about %2 left</source>
        <translation>Lecture : %1 % du fichier, encore environ %2</translation>
    </message>
    <message>
        <source>Writing: %1% of the size limit, about %2 left</source>
        <translation>Écriture : %1 % de la taille limite, encore environ %2</translation>
    </message>
    <message>
        <source>Writing: %1% of the free space, about %2 left</source>
        <translation>Écriture : %1 % de l&apos;espace libre, encore environ %2</translation>
    </message>
</context>
<context>
    <name>results_window::ResultsWindow</name>
    <message>
        <source>Test Disk Speed Results</source>
        <translation>Résultats du test de vitesse du disque</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progression</translation>
    </message>
    <message>
        <source>Failures drawn</source>
        <translation>Erreurs tracées</translation>
    </message>
    <message>
        <source>History file</source>
        <translation>Fichier d&apos;historique</translation>
    </message>
    <message>
        <source>This test failed: %1</source>
        <translation>Ce test a échoué : %1</translation>
    </message>
    <message>
        <source>%1 failed: %2</source>
        <translation>%1 a échoué : %2</translation>
    </message>
    <message>
        <source>Reading earlier results from %1...</source>
        <translation>Lecture des résultats précédents depuis %1...</translation>
    </message>
    <message>
        <source>Results are kept for this session only: %1</source>
        <translation>Les résultats ne sont conservés que pour cette session : %1</translation>
    </message>
    <message>
        <source>Earlier results are not shown: %1</source>
        <translation>Les résultats précédents ne sont pas affichés : %1</translation>
    </message>
    <message>
        <source>A result waits to be kept: another program holds %1 locked.</source>
        <translation>Un résultat attend d&apos;être conservé : un autre programme verrouille %1.</translation>
    </message>
    <message>
        <source>%1 results wait to be kept: another program holds %2 locked.</source>
        <translation>%1 résultats attendent d&apos;être conservés : un autre programme verrouille %2.</translation>
    </message>
    <message>
        <source>Results are not kept after this session: %1</source>
        <translation>Les résultats ne seront pas conservés après cette session : %1</translation>
    </message>
    <message>
        <source>Earlier results were not taken in: %1</source>
        <translation>Les résultats précédents n&apos;ont pas été repris : %1</translation>
    </message>
    <message>
        <source>One line of %1 holds no result; it was not taken in, and the file is left as it is.</source>
        <translation>Une ligne de %1 ne contient aucun résultat ; elle n&apos;a pas été reprise et le fichier reste tel quel.</translation>
    </message>
    <message>
        <source>%1 lines of %2 hold no result; they were not taken in, and the file is left as it is.</source>
        <translation>%1 lignes de %2 ne contiennent aucun résultat ; elles n&apos;ont pas été reprises et le fichier reste tel quel.</translation>
    </message>
    <message>
        <source>Save Graph</source>
        <translation>Enregistrer le graphique</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>Images PNG (*.png)</translation>
    </message>
    <message>
        <source>Could not save file: %1</source>
        <translation>Impossible d&apos;enregistrer le fichier : %1</translation>
    </message>
</context>
<context>
    <name>test_cycle</name>
    <message>
        <source>Could not create file: %1: %2</source>
        <translation>Impossible de créer le fichier : %1 : %2</translation>
    </message>
    <message>
        <source>Could not remove file: %1: %2</source>
        <translation>Impossible de supprimer le fichier : %1 : %2</translation>
    </message>
    <message>
        <source>Could not write file: %1: %2</source>
        <translation>Impossible d&apos;écrire le fichier : %1 : %2</translation>
    </message>
    <message>
        <source>Could not open file: %1: %2</source>
        <translation>Impossible d&apos;ouvrir le fichier : %1 : %2</translation>
    </message>
    <message>
        <source>Could not read file: %1: %2</source>
        <translation>Impossible de lire le fichier : %1 : %2</translation>
    </message>
    <message>
        <source>Could not read file: %1: %2 of %3 came back</source>
        <translation>Impossible de lire le fichier : %1 : %2 sur %3 sont revenus</translation>
    </message>
    <message>
        <source>%1 of %2 could not be read (%3), the first at %4</source>
        <translation>%1 sur %2 n&apos;ont pas pu être lus (%3), le premier à %4</translation>
    </message>
    <message>
        <source>%1 of %2 could not be read (%3), the first at %4; the drive seems to keep only about %5 of the %6 it shows</source>
        <translation>%1 sur %2 n&apos;ont pas pu être lus (%3), le premier à %4 ; le disque semble ne conserver qu&apos;environ %5 des %6 qu&apos;il affiche</translation>
    </message>
    <message>
        <source>%1 of %2 could not be read (%3), the first at %4; the drive seems to keep only about %5 of what it shows</source>
        <translation>%1 sur %2 n&apos;ont pas pu être lus (%3), le premier à %4 ; le disque semble ne conserver qu&apos;environ %5 de ce qu&apos;il affiche</translation>
    </message>
    <message>
        <source>%1 of %2 did not come back as written, the first at %3</source>
        <translation>%1 sur %2 ne sont pas revenus tels qu&apos;écrits, le premier à %3</translation>
    </message>
    <message>
        <source>%1 of %2 did not come back as written, the first at %3; the drive seems to keep only about %4 of the %5 it shows</source>
        <translation>%1 sur %2 ne sont pas revenus tels qu&apos;écrits, le premier à %3 ; le disque semble ne conserver qu&apos;environ %4 des %5 qu&apos;il affiche</translation>
    </message>
    <message>
        <source>%1 of %2 did not come back as written, the first at %3; the drive seems to keep only about %4 of what it shows</source>
        <translation>%1 sur %2 ne sont pas revenus tels qu&apos;écrits, le premier à %3 ; le disque semble ne conserver qu&apos;environ %4 de ce qu&apos;il affiche</translation>
    </message>
    <message>
        <source>%1 of %2 could not be read (%3), the first at %4. %5 of %6 did not come back as written, the first at %7</source>
        <translation>%1 sur %2 n&apos;ont pas pu être lus (%3), le premier à %4. %5 sur %6 ne sont pas revenus tels qu&apos;écrits, le premier à %7</translation>
    </message>
    <message>
        <source>%1 of %2 could not be read (%3), the first at %4. %5 of %6 did not come back as written, the first at %7; the drive seems to keep only about %8 of the %9 it shows</source>
        <translation>%1 sur %2 n&apos;ont pas pu être lus (%3), le premier à %4. %5 sur %6 ne sont pas revenus tels qu&apos;écrits, le premier à %7 ; le disque semble ne conserver qu&apos;environ %8 des %9 qu&apos;il affiche</translation>
    </message>
    <message>
        <source>%1 of %2 could not be read (%3), the first at %4. %5 of %6 did not come back as written, the first at %7; the drive seems to keep only about %8 of what it shows</source>
        <translation>%1 sur %2 n&apos;ont pas pu être lus (%3), le premier à %4. %5 sur %6 ne sont pas revenus tels qu&apos;écrits, le premier à %7 ; le disque semble ne conserver qu&apos;environ %8 de ce qu&apos;il affiche</translation>
    </message>
    <message>
        <source>%1 bytes written...</source>
        <translation>%1 octets écrits...</translation>
    </message>
    <message>
        <source>%1 bytes read...</source>
        <translation>%1 octets lus...</translation>
    </message>
    <message>
        <source>Elapsed time %1</source>
        <translation>Temps écoulé : %1</translation>
    </message>
    <message>
        <source>%1 KB/sec</source>
        <translation>%1 KB/sec</translation>
    </message>
    <message>
        <source>The volume does not answer (%1 s)...</source>
        <translation>Le volume ne répond pas (%1 s)...</translation>
    </message>
    <message>
        <source>Cancelled: waiting for the volume (%1 s)...</source>
        <translation>Annulé : en attente du volume (%1 s)...</translation>
    </message>
    <message>
        <source>Starting test...</source>
        <translation>Démarrage du test...</translation>
    </message>
    <message>
        <source>%1 (%2 bytes)</source>
        <translation>%1 (%2 octets)</translation>
    </message>
    <message>
        <source>byte %1</source>
        <translation>octet %1</translation>
    </message>
    <message>
        <source>%1, byte %2</source>
        <translation>%1, octet %2</translation>
    </message>
</context>
</TS>
