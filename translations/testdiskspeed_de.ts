<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>QObject</name>
    <message>
        <source>%1 already exists. Replace it?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RateChart</name>
    <message>
        <source>Stretches of the graph</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Each stretch of the file that moved at one rate</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecordText</name>
    <message>
        <source>%1 bytes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TestDiskForm</name>
    <message>
        <source>Test Disk Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk Buffer Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Buffer size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume to test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Directories</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files in the directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run Test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run Continuous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How much a test writes and reads back</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>chart::RateChart</name>
    <message>
        <source>Rate graph</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write and read rate against the position in the file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not as written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rate (MiB/s, logarithmic)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Solid: write, dashed: read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position in file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as PNG...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>controls::MessageListBox</name>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Results</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>results_window::HistoryTable</name>
    <message>
        <source>Results history</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove the one result from the history?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove all %1 results from the history?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Selected as CSV...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save All of %1 as CSV...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save All of a Volume as CSV...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save All as CSV...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear History...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>results_window::ResultsWindow</name>
    <message>
        <source>Test Disk Speed Results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failures drawn</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This test failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 failed: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading earlier results from %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Results are kept for this session only: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Earlier results are not shown: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A result waits to be kept: another program holds %1 locked.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 results wait to be kept: another program holds %2 locked.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Results are not kept after this session: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Earlier results were not taken in: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One line of %1 holds no result; it was not taken in, and the file is left as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 lines of %2 hold no result; they were not taken in, and the file is left as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Graph</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not save file: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
