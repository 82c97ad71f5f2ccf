<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>QObject</name>
    <message>
        <source>%1 already exists. Replace it?</source>
        <translation>%1 ist bereits vorhanden. Ersetzen?</translation>
    </message>
</context>
<context>
    <name>RecordCancelled</name>
    <message>
        <source>Write, read</source>
        <translation>Schreiben, Lesen</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Schreiben</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
</context>
<context>
    <name>RecordText</name>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Bytes</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Date and time</source>
        <translation>Datum und Uhrzeit</translation>
    </message>
    <message>
        <source>Buffer</source>
        <translation>Puffer</translation>
    </message>
    <message>
        <source>Write (MiB/s)</source>
        <translation>Schreiben (MiB/s)</translation>
    </message>
    <message>
        <source>Read (MiB/s)</source>
        <translation>Lesen (MiB/s)</translation>
    </message>
    <message>
        <source>Written</source>
        <translation>Geschrieben</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Gelesen</translation>
    </message>
    <message>
        <source>Lost</source>
        <translation>Verloren</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Mount point</source>
        <translation>Einhängepunkt</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>File system</source>
        <translation>Dateisystem</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>TestDiskForm</name>
    <message>
        <source>Test Disk Speed</source>
        <translation>Laufwerksgeschwindigkeit testen</translation>
    </message>
    <message>
        <source>Disk Buffer Size</source>
        <translation>Puffergröße</translation>
    </message>
    <message>
        <source>Buffer size</source>
        <translation>Puffergröße</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Datenträger</translation>
    </message>
    <message>
        <source>Volume to test</source>
        <translation>Zu testender Datenträger</translation>
    </message>
    <message>
        <source>Directories</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Files in the directory</source>
        <translation>Dateien im Ordner</translation>
    </message>
    <message>
        <source>Run Test</source>
        <translation>Testen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Test results</source>
        <translation>Testergebnisse</translation>
    </message>
    <message>
        <source>Run Continuous</source>
        <translation>Endlos testen</translation>
    </message>
    <message>
        <source>Test size:</source>
        <translation>Testgröße:</translation>
    </message>
    <message>
        <source>Test size</source>
        <translation>Testgröße</translation>
    </message>
    <message>
        <source>How much a test writes and reads back</source>
        <translation>Wie viel ein Test schreibt und zurückliest</translation>
    </message>
</context>
<context>
    <name>app::HandlerGuard</name>
    <message>
        <source>Out of memory.</source>
        <translation>Nicht genügend Arbeitsspeicher.</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
</context>
<context>
    <name>chart::GraphTable</name>
    <message>
        <source>Write</source>
        <translation>Schreiben</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Durchlauf</translation>
    </message>
    <message>
        <source>Phase</source>
        <translation>Phase</translation>
    </message>
    <message>
        <source>Rate (%1)</source>
        <translation>Datenrate (%1)</translation>
    </message>
    <message>
        <source>Bytes</source>
        <translation>Bytes</translation>
    </message>
    <message>
        <source>Bytes lost</source>
        <translation>Verlorene Bytes</translation>
    </message>
    <message>
        <source>From (%1)</source>
        <translation>Von (%1)</translation>
    </message>
    <message>
        <source>To (%1)</source>
        <translation>Bis (%1)</translation>
    </message>
    <message>
        <source>Run %1</source>
        <translation>Durchlauf %1</translation>
    </message>
</context>
<context>
    <name>chart::RateChart</name>
    <message>
        <source>Rate graph</source>
        <translation>Datenratendiagramm</translation>
    </message>
    <message>
        <source>Write and read rate against the position in the file</source>
        <translation>Schreib- und Leserate über der Position in der Datei</translation>
    </message>
    <message>
        <source>Not as written</source>
        <translation>Nicht wie geschrieben</translation>
    </message>
    <message>
        <source>Could not be read</source>
        <translation>Nicht lesbar</translation>
    </message>
    <message>
        <source>Rate (MiB/s, logarithmic)</source>
        <translation>Datenrate (MiB/s, logarithmisch)</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Schreiben</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>Solid: write, dashed: read</source>
        <translation>Durchgezogen: Schreiben, gestrichelt: Lesen</translation>
    </message>
    <message>
        <source>Position in file</source>
        <translation>Position in der Datei</translation>
    </message>
    <message>
        <source>Rate</source>
        <translation>Datenrate</translation>
    </message>
    <message>
        <source>Copy Picture</source>
        <translation>Bild kopieren</translation>
    </message>
    <message>
        <source>Save as PNG...</source>
        <translation>Als PNG speichern...</translation>
    </message>
    <message>
        <source>Stretches of the graph</source>
        <translation>Abschnitte des Diagramms</translation>
    </message>
    <message>
        <source>Each stretch of the file that moved at one rate</source>
        <translation>Jeder Abschnitt der Datei mit gleichbleibender Datenrate</translation>
    </message>
</context>
<context>
    <name>cli</name>
    <message>
        <source>Could not wait for the cycle: %1</source>
        <translation>Auf den Durchlauf konnte nicht gewartet werden: %1</translation>
    </message>
    <message>
        <source>The history is locked by another program: %1: its cycles wait, and go in when the lock goes</source>
        <translation>Der Verlauf ist von einem anderen Programm gesperrt: %1: die Durchläufe dieses Programms warten und werden eingetragen, sobald die Sperre aufgehoben ist</translation>
    </message>
    <message>
        <source>Could not keep 1 cycle in the history: %1 stayed locked by another program</source>
        <translation>1 Durchlauf konnte nicht im Verlauf festgehalten werden: %1 blieb von einem anderen Programm gesperrt</translation>
    </message>
    <message>
        <source>Could not keep %1 cycles in the history: %2 stayed locked by another program</source>
        <translation>%1 Durchläufe konnten nicht im Verlauf festgehalten werden: %2 blieb von einem anderen Programm gesperrt</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Nicht genügend Arbeitsspeicher</translation>
    </message>
    <message>
        <source>Could not keep the history: %1</source>
        <translation>Der Verlauf konnte nicht geführt werden: %1</translation>
    </message>
    <message>
        <source>Results cannot be kept: %1</source>
        <translation>Ergebnisse können nicht festgehalten werden: %1</translation>
    </message>
    <message>
        <source>signal %1</source>
        <translation>Signal %1</translation>
    </message>
    <message>
        <source>Ended by %1</source>
        <translation>Durch %1 beendet</translation>
    </message>
    <message>
        <source>Ended by %1 during the write phase</source>
        <translation>Durch %1 während der Schreibphase beendet</translation>
    </message>
    <message>
        <source>Ended by %1 during the read phase</source>
        <translation>Durch %1 während der Lesephase beendet</translation>
    </message>
    <message>
        <source>Could not write the metrics file: %1: %2</source>
        <translation>Die Metrikdatei konnte nicht geschrieben werden: %1: %2</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine reguläre Datei</translation>
    </message>
    <message>
        <source>Invalid buffer size &apos;%1&apos;: the sizes in KB are %2</source>
        <translation>Ungültige Puffergröße &apos;%1&apos;: zulässig sind (in KB) %2</translation>
    </message>
    <message>
        <source>Invalid number of cycles &apos;%1&apos;: it must be a whole number from 1 to %2</source>
        <translation>Ungültige Anzahl an Durchläufen &apos;%1&apos;: sie muss eine ganze Zahl von 1 bis %2 sein</translation>
    </message>
    <message>
        <source>%1 and %2 cannot be given together</source>
        <translation>%1 und %2 können nicht zusammen angegeben werden</translation>
    </message>
    <message>
        <source>Invalid size &apos;%1&apos;: it must be a whole number of bytes above 0, or of K, M, G or T</source>
        <translation>Ungültige Größe &apos;%1&apos;: erwartet wird eine ganze Zahl größer 0, in Bytes oder mit K, M, G oder T</translation>
    </message>
    <message>
        <source>The metrics file&apos;s name is empty</source>
        <translation>Der Name der Metrikdatei ist leer</translation>
    </message>
    <message>
        <source>Only one directory can be tested at a time</source>
        <translation>Es kann nur ein Verzeichnis auf einmal getestet werden</translation>
    </message>
    <message>
        <source>The directory name is empty</source>
        <translation>Der Verzeichnisname ist leer</translation>
    </message>
    <message>
        <source>Measures how fast the volume holding DIRECTORY (default: the current directory)
accepts and returns data: writes &quot;Disk Speed Test File&quot; there until the volume
is full, reads it back, reports elapsed time and KB/sec of each phase, and
removes the file.
</source>
        <translation>Misst, wie schnell der Datenträger mit DIRECTORY (Vorgabe: das aktuelle
Verzeichnis) Daten annimmt und zurückgibt: schreibt dort die Datei
&quot;Disk Speed Test File&quot;, bis der Datenträger voll ist, liest sie zurück, meldet
für jede Phase die verstrichene Zeit und KB/sec und entfernt die Datei.
</translation>
    </message>
    <message>
        <source>  --buffer KB     size of one transfer in KB (default 512), one of
                  %1
</source>
        <translation>  --buffer KB     Größe einer Übertragung in KB (Vorgabe 512), eine von
                  %1
</translation>
    </message>
    <message>
        <source>  --cycles N      run N cycles, one after another (default 1)
</source>
        <translation>  --cycles N      N Durchläufe nacheinander ausführen (Vorgabe 1)
</translation>
    </message>
    <message>
        <source>  --continuous    run cycles until interrupted
</source>
        <translation>  --continuous    Durchläufe bis zur Unterbrechung ausführen
</translation>
    </message>
    <message>
        <source>  --size SIZE     end the write phase once SIZE bytes are written; K, M, G, T
                  count in 1024s (default: fill the volume)
</source>
        <translation>  --size SIZE     die Schreibphase beenden, sobald SIZE Bytes geschrieben sind;
                  K, M, G, T zählen in 1024ern (Vorgabe: Datenträger füllen)
</translation>
    </message>
    <message>
        <source>  --json          report each cycle as one JSON object on a line (JSON Lines)
</source>
        <translation>  --json          jeden Durchlauf als ein JSON-Objekt je Zeile melden
                  (JSON Lines)
</translation>
    </message>
    <message>
        <source>  --history       also keep each cycle in the history that the window shows
</source>
        <translation>  --history       jeden Durchlauf auch im Verlauf festhalten, den das Fenster
                  zeigt
</translation>
    </message>
    <message>
        <source>  --metrics FILE  after each cycle, replace FILE with its figures in the
                  Prometheus text format (node_exporter&apos;s textfile collector)
</source>
        <translation>  --metrics FILE  nach jedem Durchlauf FILE durch seine Messwerte im
                  Prometheus-Textformat ersetzen (Textfile-Collector von
                  node_exporter)
</translation>
    </message>
    <message>
        <source>  -h, --help      show this help and exit
</source>
        <translation>  -h, --help      diese Hilfe anzeigen und beenden
</translation>
    </message>
    <message>
        <source>  --version       show the version and exit
</source>
        <translation>  --version       die Version anzeigen und beenden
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
        <translation>Strg+C beendet die laufende Phase und startet keinen weiteren Durchlauf. Ein
zweites Strg+C, SIGTERM, SIGHUP oder SIGQUIT beendet das Programm sofort, auch
wenn der Datenträger nicht antwortet, und nennt die Phase, in der es war.
Exit-Status: 0, wenn jeder Durchlauf lief, 1, wenn ein Durchlauf fehlschlug,
2 bei einer fehlerhaften Befehlszeile, 128 + die Nummer des Signals, wenn ein
Signal es beendete (130 für SIGINT, 143 für SIGTERM, 129 für SIGHUP, 131 für
SIGQUIT).
</translation>
    </message>
    <message>
        <source>Try &apos;%1&apos; for more information.
</source>
        <translation>&apos;%1&apos; liefert weitere Informationen.
</translation>
    </message>
    <message>
        <source>Could not write the report</source>
        <translation>Der Bericht konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Could not write the report: %1</source>
        <translation>Der Bericht konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>--probe and --%1 cannot be given together</source>
        <translation>--probe und --%1 können nicht zusammen angegeben werden</translation>
    </message>
    <message>
        <source>Usage: testdiskspeed-cli [--buffer KB] [--cycles N | --continuous]
                         [--size SIZE] [--json] [--history] [--metrics FILE]
                         [DIRECTORY]
       testdiskspeed-cli --probe [--json] [--metrics FILE] [DIRECTORY]
</source>
        <translation>Aufruf: testdiskspeed-cli [--buffer KB] [--cycles N | --continuous]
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
        <translation>  --probe         nach einem gefälschten Laufwerk suchen, ohne den Datenträger
                  zu füllen: seinen freien Platz mit einer Datei belegen,
                  darüber verteilte Prüfmarken schreiben und zurücklesen;
                  Exit-Status 1 für eine Fälschung. Auf einer Fälschung landet,
                  was jenseits ihrer echten Größe geschrieben wird, auf ihren
                  ersten Blöcken, wie beim Füllen, und andere Dateien dort
                  können beschädigt werden: --probe ist die Zustimmung dazu.
                  Sie prüft Stichproben; nur der vollständige Test prüft jedes
                  Byte
</translation>
    </message>
    <message>
        <source>Could not wait for the probe: %1</source>
        <translation>Auf die Prüfung konnte nicht gewartet werden: %1</translation>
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
        <translation>%1. Das Fenster wurde in %2 geöffnet</translation>
    </message>
    <message>
        <source>Waiting for the directory...</source>
        <translation>Warten auf den Ordner...</translation>
    </message>
    <message>
        <source>The directory does not answer.</source>
        <translation>Der Ordner antwortet nicht.</translation>
    </message>
    <message>
        <source>Could not open directory: %1: %2</source>
        <translation>Ordner konnte nicht geöffnet werden: %1: %2</translation>
    </message>
    <message>
        <source>Could not read directory: %1: %2</source>
        <translation>Ordner konnte nicht gelesen werden: %1: %2</translation>
    </message>
    <message>
        <source>Could not open the current directory: %1</source>
        <translation>Der aktuelle Ordner konnte nicht geöffnet werden: %1</translation>
    </message>
</context>
<context>
    <name>controls::MessageListBox</name>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Show Results</source>
        <translation>Ergebnisse anzeigen</translation>
    </message>
</context>
<context>
    <name>controls::TestSizeBox</name>
    <message>
        <source>Fill the volume</source>
        <translation>Datenträger füllen</translation>
    </message>
    <message>
        <source>Probe for a counterfeit</source>
        <translation>Auf Fälschung prüfen</translation>
    </message>
</context>
<context>
    <name>controls::VolumeSelector</name>
    <message>
        <source>  (not answering)</source>
        <translation>  (antwortet nicht)</translation>
    </message>
    <message>
        <source>%1 free of %2</source>
        <translation>%1 von %2 frei</translation>
    </message>
    <message>
        <source>memory</source>
        <translation>Arbeitsspeicher</translation>
    </message>
</context>
<context>
    <name>history</name>
    <message>
        <source>Could not save file: %1: %2</source>
        <translation>Datei konnte nicht gespeichert werden: %1: %2</translation>
    </message>
    <message>
        <source>Could not create folder: %1: %2</source>
        <translation>Ordner konnte nicht angelegt werden: %1: %2</translation>
    </message>
    <message>
        <source>Could not use the history: %1: %2</source>
        <translation>Der Verlauf konnte nicht verwendet werden: %1: %2</translation>
    </message>
    <message>
        <source>%1 is a history of a newer version of this program: it was not read and is left as it is</source>
        <translation>%1 ist ein Verlauf einer neueren Version dieses Programms: er wurde nicht gelesen und bleibt, wie er ist</translation>
    </message>
    <message>
        <source>Results are not kept: Qt&apos;s SQLite driver (libqt6sql6-sqlite) is missing</source>
        <translation>Ergebnisse werden nicht festgehalten: Der SQLite-Treiber von Qt (libqt6sql6-sqlite) fehlt</translation>
    </message>
    <message>
        <source>%1 is %2, not a history of this program: it was not read and is left as it is</source>
        <translation>%1 ist %2, kein Verlauf dieses Programms: er wurde nicht gelesen und bleibt, wie er ist</translation>
    </message>
    <message>
        <source>%1 is not a history of this program: it was not read and is left as it is</source>
        <translation>%1 ist kein Verlauf dieses Programms: er wurde nicht gelesen und bleibt, wie er ist</translation>
    </message>
    <message>
        <source>%1 is a history whose log %1%2 is %3, not a history of this program&apos;s log: it was not read and is left as it is</source>
        <translation>%1 ist ein Verlauf, dessen Protokoll %1%2 %3 ist, kein Protokoll eines Verlaufs dieses Programms: er wurde nicht gelesen und bleibt, wie er ist</translation>
    </message>
    <message>
        <source>%1 changed as it was opened, not a history of this program: it was not read and is left as it is</source>
        <translation>%1 hat sich beim Öffnen geändert, kein Verlauf dieses Programms: er wurde nicht gelesen und bleibt, wie er ist</translation>
    </message>
    <message>
        <source>Could not open the history: %1: %2</source>
        <translation>Der Verlauf konnte nicht geöffnet werden: %1: %2</translation>
    </message>
    <message>
        <source>Could not create file: %1: %2</source>
        <translation>Datei konnte nicht erstellt werden: %1: %2</translation>
    </message>
    <message>
        <source>%1 is now a history of a newer version of this program: the cycle was not kept in it</source>
        <translation>%1 ist jetzt ein Verlauf einer neueren Version dieses Programms: der Durchlauf wurde darin nicht festgehalten</translation>
    </message>
    <message>
        <source>Could not write the history: %1: %2</source>
        <translation>Der Verlauf konnte nicht geschrieben werden: %1: %2</translation>
    </message>
    <message>
        <source>Could not look at: %1: %2</source>
        <translation>%1 konnte nicht geprüft werden: %2</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>ein Ordner</translation>
    </message>
    <message>
        <source>a FIFO</source>
        <translation>ein FIFO</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>ein Gerät</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>ein Socket</translation>
    </message>
    <message>
        <source>a link</source>
        <translation>eine Verknüpfung</translation>
    </message>
    <message>
        <source>a file</source>
        <translation>eine Datei</translation>
    </message>
    <message>
        <source>nothing</source>
        <translation>nichts</translation>
    </message>
    <message>
        <source>%1 is %2, not a file: it was not read</source>
        <translation>%1 ist %2, keine Datei: es wurde nicht gelesen</translation>
    </message>
    <message>
        <source>%1 is a link, not a file: it was not read</source>
        <translation>%1 ist eine Verknüpfung, keine Datei: es wurde nicht gelesen</translation>
    </message>
    <message>
        <source>Could not open file: %1: %2</source>
        <translation>Datei konnte nicht geöffnet werden: %1: %2</translation>
    </message>
    <message>
        <source>%1 is not a file: it was not read</source>
        <translation>%1 ist keine Datei: es wurde nicht gelesen</translation>
    </message>
    <message>
        <source>Could not read file: %1: %2</source>
        <translation>Datei konnte nicht gelesen werden: %1: %2</translation>
    </message>
</context>
<context>
    <name>main_window::TTestDiskForm</name>
    <message>
        <source>Buffer Size: %1 KB</source>
        <translation>Puffergröße: %1 KB</translation>
    </message>
    <message>
        <source>The volume under test does not answer.

Leave without waiting for it? The test file goes once the volume lets go of it.</source>
        <translation>Der getestete Datenträger antwortet nicht.

Ohne zu warten beenden? Die Testdatei verschwindet, sobald der Datenträger sie freigibt.</translation>
    </message>
    <message>
        <source>The probe writes stamps across all the free space of the volume holding %1 and reads them back, without filling it.

On a counterfeit drive, what is written past its real size lands on its first blocks, as a full test&apos;s writes do, and other files there can be damaged. Probe the volume?</source>
        <translation>Die Prüfung schreibt Prüfmarken über den ganzen freien Platz des Datenträgers mit %1 und liest sie zurück, ohne ihn zu füllen.

Auf einem gefälschten Laufwerk landet, was jenseits seiner echten Größe geschrieben wird, auf seinen ersten Blöcken, wie beim vollständigen Test, und andere Dateien dort können beschädigt werden. Den Datenträger prüfen?</translation>
    </message>
    <message>
        <source>Probing for a counterfeit...</source>
        <translation>Prüfung auf Fälschung...</translation>
    </message>
    <message>
        <source>Taking the free space...</source>
        <translation>Freier Platz wird belegt...</translation>
    </message>
    <message>
        <source>Writing stamps: %1%</source>
        <translation>Prüfmarken schreiben: %1%</translation>
    </message>
    <message>
        <source>Reading them back: %1%</source>
        <translation>Zurücklesen: %1%</translation>
    </message>
    <message>
        <source>Narrowing down the size: %1%</source>
        <translation>Größe eingrenzen: %1%</translation>
    </message>
</context>
<context>
    <name>platform</name>
    <message>
        <source>Could not take signals: %1</source>
        <translation>Signale konnten nicht abgefangen werden: %1</translation>
    </message>
    <message>
        <source>Could not open %1: %2</source>
        <translation>%1 konnte nicht geöffnet werden: %2</translation>
    </message>
</context>
<context>
    <name>probe</name>
    <message>
        <source>Cannot probe %1: its file system does not tell where a file lies on the drive; run the full test, which fills the volume and checks every byte</source>
        <translation>%1 kann nicht geprüft werden: sein Dateisystem sagt nicht, wo eine Datei auf dem Laufwerk liegt; führen Sie den vollständigen Test aus, der den Datenträger füllt und jedes Byte prüft</translation>
    </message>
    <message>
        <source>Cannot probe %1: only %2 is free, and it needs %3; run the full test, which fills the volume and checks every byte</source>
        <translation>%1 kann nicht geprüft werden: nur %2 sind frei, und die Prüfung braucht %3; führen Sie den vollständigen Test aus, der den Datenträger füllt und jedes Byte prüft</translation>
    </message>
    <message>
        <source>Cannot probe %1: its file system cannot preallocate a file; run the full test, which fills the volume and checks every byte</source>
        <translation>%1 kann nicht geprüft werden: sein Dateisystem kann keinen Platz für eine Datei vorab belegen; führen Sie den vollständigen Test aus, der den Datenträger füllt und jedes Byte prüft</translation>
    </message>
    <message>
        <source>Could not preallocate the probe&apos;s file in %1: %2</source>
        <translation>Platz für die Prüfdatei in %1 konnte nicht belegt werden: %2</translation>
    </message>
    <message>
        <source>Could not write the probe&apos;s file in %1: %2</source>
        <translation>Die Prüfdatei in %1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Could not read the probe&apos;s file in %1: %2</source>
        <translation>Die Prüfdatei in %1 konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The probe was cancelled</source>
        <translation>Die Prüfung wurde abgebrochen</translation>
    </message>
    <message>
        <source>The drive keeps only about %1 of the %2 it shows: a counterfeit.</source>
        <translation>Das Laufwerk behält nur etwa %1 der %2, die es angibt: eine Fälschung.</translation>
    </message>
    <message>
        <source>The drive keeps only about %1 of what it shows: a counterfeit.</source>
        <translation>Das Laufwerk behält nur etwa %1 dessen, was es angibt: eine Fälschung.</translation>
    </message>
    <message>
        <source>No sign of a counterfeit: 1 stamp across all %1 free came back as written.</source>
        <translation>Kein Anzeichen einer Fälschung: 1 Prüfmarke, über den ganzen freien Platz (%1) verteilt, kam so zurück, wie sie geschrieben wurde.</translation>
    </message>
    <message>
        <source>No sign of a counterfeit: %1 stamps across all %2 free came back as written.</source>
        <translation>Kein Anzeichen einer Fälschung: %1 Prüfmarken, über den ganzen freien Platz (%2) verteilt, kamen so zurück, wie sie geschrieben wurden.</translation>
    </message>
    <message>
        <source>The probe wrote %1 in %2 s.</source>
        <translation>Die Prüfung schrieb %1 in %2 s.</translation>
    </message>
</context>
<context>
    <name>results_window::HistoryTable</name>
    <message>
        <source>Results history</source>
        <translation>Ergebnisverlauf</translation>
    </message>
    <message>
        <source>Save History</source>
        <translation>Verlauf speichern</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>Remove the one result from the history?</source>
        <translation>Das einzige Ergebnis aus dem Verlauf entfernen?</translation>
    </message>
    <message>
        <source>Remove all %1 results from the history?</source>
        <translation>Alle %1 Ergebnisse aus dem Verlauf entfernen?</translation>
    </message>
    <message>
        <source>Clear History</source>
        <translation>Verlauf leeren</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Save Selected as CSV...</source>
        <translation>Auswahl als CSV speichern...</translation>
    </message>
    <message>
        <source>Save All of %1 as CSV...</source>
        <translation>Alle Ergebnisse von %1 als CSV speichern...</translation>
    </message>
    <message>
        <source>Save All of a Volume as CSV...</source>
        <translation>Alle Ergebnisse eines Datenträgers als CSV speichern...</translation>
    </message>
    <message>
        <source>Save All as CSV...</source>
        <translation>Alle Ergebnisse als CSV speichern...</translation>
    </message>
    <message>
        <source>Clear History...</source>
        <translation>Verlauf leeren...</translation>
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
        <translation>Lesen: %1 % der Datei</translation>
    </message>
    <message>
        <source>Writing: %1% of the size limit</source>
        <translation>Schreiben: %1 % der Größengrenze</translation>
    </message>
    <message>
        <source>Writing: %1% of the free space</source>
        <translation>Schreiben: %1 % des freien Speicherplatzes</translation>
    </message>
    <message>
        <source>Reading: %1% of the file, about %2 left</source>
        <translation>Lesen: %1 % der Datei, noch etwa %2</translation>
    </message>
    <message>
        <source>Writing: %1% of the size limit, about %2 left</source>
        <translation>Schreiben: %1 % der Größengrenze, noch etwa %2</translation>
    </message>
    <message>
        <source>Writing: %1% of the free space, about %2 left</source>
        <translation>Schreiben: %1 % des freien Speicherplatzes, noch etwa %2</translation>
    </message>
</context>
<context>
    <name>results_window::ResultsWindow</name>
    <message>
        <source>Test Disk Speed Results</source>
        <translation>Ergebnisse des Laufwerkstests</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Failures drawn</source>
        <translation>Eingezeichnete Fehler</translation>
    </message>
    <message>
        <source>History file</source>
        <translation>Verlaufsdatei</translation>
    </message>
    <message>
        <source>This test failed: %1</source>
        <translation>Dieser Test ist fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>%1 failed: %2</source>
        <translation>%1 fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>Reading earlier results from %1...</source>
        <translation>Frühere Ergebnisse werden aus %1 gelesen...</translation>
    </message>
    <message>
        <source>Results are kept for this session only: %1</source>
        <translation>Ergebnisse werden nur für diese Sitzung aufbewahrt: %1</translation>
    </message>
    <message>
        <source>Earlier results are not shown: %1</source>
        <translation>Frühere Ergebnisse werden nicht angezeigt: %1</translation>
    </message>
    <message>
        <source>A result waits to be kept: another program holds %1 locked.</source>
        <translation>Ein Ergebnis wartet auf das Speichern: Ein anderes Programm hält %1 gesperrt.</translation>
    </message>
    <message>
        <source>%1 results wait to be kept: another program holds %2 locked.</source>
        <translation>%1 Ergebnisse warten auf das Speichern: Ein anderes Programm hält %2 gesperrt.</translation>
    </message>
    <message>
        <source>Results are not kept after this session: %1</source>
        <translation>Ergebnisse werden nach dieser Sitzung nicht aufbewahrt: %1</translation>
    </message>
    <message>
        <source>Earlier results were not taken in: %1</source>
        <translation>Frühere Ergebnisse wurden nicht übernommen: %1</translation>
    </message>
    <message>
        <source>One line of %1 holds no result; it was not taken in, and the file is left as it is.</source>
        <translation>Eine Zeile von %1 enthält kein Ergebnis; sie wurde nicht übernommen, und die Datei bleibt unverändert.</translation>
    </message>
    <message>
        <source>%1 lines of %2 hold no result; they were not taken in, and the file is left as it is.</source>
        <translation>%1 Zeilen von %2 enthalten kein Ergebnis; sie wurden nicht übernommen, und die Datei bleibt unverändert.</translation>
    </message>
    <message>
        <source>Save Graph</source>
        <translation>Diagramm speichern</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>PNG-Bilder (*.png)</translation>
    </message>
    <message>
        <source>Could not save file: %1</source>
        <translation>Datei konnte nicht gespeichert werden: %1</translation>
    </message>
</context>
<context>
    <name>test_cycle</name>
    <message>
        <source>Could not create file: %1: %2</source>
        <translation>Datei konnte nicht erstellt werden: %1: %2</translation>
    </message>
    <message>
        <source>Could not remove file: %1: %2</source>
        <translation>Datei konnte nicht entfernt werden: %1: %2</translation>
    </message>
    <message>
        <source>Could not write file: %1: %2</source>
        <translation>Datei konnte nicht geschrieben werden: %1: %2</translation>
    </message>
    <message>
        <source>Could not open file: %1: %2</source>
        <translation>Datei konnte nicht geöffnet werden: %1: %2</translation>
    </message>
    <message>
        <source>Could not read file: %1: %2</source>
        <translation>Datei konnte nicht gelesen werden: %1: %2</translation>
    </message>
    <message>
        <source>Could not read file: %1: %2 of %3 came back</source>
        <translation>Datei konnte nicht gelesen werden: %1: %2 von %3 kamen zurück</translation>
    </message>
    <message>
        <source>%1 of %2 could not be read (%3), the first at %4</source>
        <translation>%1 von %2 konnten nicht gelesen werden (%3), das erste bei %4</translation>
    </message>
    <message>
        <source>%1 of %2 could not be read (%3), the first at %4; the drive seems to keep only about %5 of the %6 it shows</source>
        <translation>%1 von %2 konnten nicht gelesen werden (%3), das erste bei %4; das Laufwerk scheint nur etwa %5 der angezeigten %6 zu speichern</translation>
    </message>
    <message>
        <source>%1 of %2 could not be read (%3), the first at %4; the drive seems to keep only about %5 of what it shows</source>
        <translation>%1 von %2 konnten nicht gelesen werden (%3), das erste bei %4; das Laufwerk scheint nur etwa %5 dessen zu speichern, was es anzeigt</translation>
    </message>
    <message>
        <source>%1 of %2 did not come back as written, the first at %3</source>
        <translation>%1 von %2 kamen nicht so zurück, wie sie geschrieben wurden, das erste bei %3</translation>
    </message>
    <message>
        <source>%1 of %2 did not come back as written, the first at %3; the drive seems to keep only about %4 of the %5 it shows</source>
        <translation>%1 von %2 kamen nicht so zurück, wie sie geschrieben wurden, das erste bei %3; das Laufwerk scheint nur etwa %4 der angezeigten %5 zu speichern</translation>
    </message>
    <message>
        <source>%1 of %2 did not come back as written, the first at %3; the drive seems to keep only about %4 of what it shows</source>
        <translation>%1 von %2 kamen nicht so zurück, wie sie geschrieben wurden, das erste bei %3; das Laufwerk scheint nur etwa %4 dessen zu speichern, was es anzeigt</translation>
    </message>
    <message>
        <source>%1 of %2 could not be read (%3), the first at %4. %5 of %6 did not come back as written, the first at %7</source>
        <translation>%1 von %2 konnten nicht gelesen werden (%3), das erste bei %4. %5 von %6 kamen nicht so zurück, wie sie geschrieben wurden, das erste bei %7</translation>
    </message>
    <message>
        <source>%1 of %2 could not be read (%3), the first at %4. %5 of %6 did not come back as written, the first at %7; the drive seems to keep only about %8 of the %9 it shows</source>
        <translation>%1 von %2 konnten nicht gelesen werden (%3), das erste bei %4. %5 von %6 kamen nicht so zurück, wie sie geschrieben wurden, das erste bei %7; das Laufwerk scheint nur etwa %8 der angezeigten %9 zu speichern</translation>
    </message>
    <message>
        <source>%1 of %2 could not be read (%3), the first at %4. %5 of %6 did not come back as written, the first at %7; the drive seems to keep only about %8 of what it shows</source>
        <translation>%1 von %2 konnten nicht gelesen werden (%3), das erste bei %4. %5 von %6 kamen nicht so zurück, wie sie geschrieben wurden, das erste bei %7; das Laufwerk scheint nur etwa %8 dessen zu speichern, was es anzeigt</translation>
    </message>
    <message>
        <source>%1 bytes written...</source>
        <translation>%1 Byte geschrieben...</translation>
    </message>
    <message>
        <source>%1 bytes read...</source>
        <translation>%1 Byte gelesen...</translation>
    </message>
    <message>
        <source>Elapsed time %1</source>
        <translation>Verstrichene Zeit %1</translation>
    </message>
    <message>
        <source>%1 KB/sec</source>
        <translation>%1 KB/sec</translation>
    </message>
    <message>
        <source>The volume does not answer (%1 s)...</source>
        <translation>Der Datenträger antwortet nicht (%1 s)...</translation>
    </message>
    <message>
        <source>Cancelled: waiting for the volume (%1 s)...</source>
        <translation>Abgebrochen: Warten auf den Datenträger (%1 s)...</translation>
    </message>
    <message>
        <source>Starting test...</source>
        <translation>Test wird gestartet...</translation>
    </message>
    <message>
        <source>%1 (%2 bytes)</source>
        <translation>%1 (%2 Bytes)</translation>
    </message>
    <message>
        <source>byte %1</source>
        <translation>Byte %1</translation>
    </message>
    <message>
        <source>%1, byte %2</source>
        <translation>%1, Byte %2</translation>
    </message>
</context>
</TS>
