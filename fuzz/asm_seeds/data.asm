        LXI  H,TABLE
        MVI  C,LEN
        HLT
        ORG  3000H
TABLE:  DB   05H, 'IT''S', "A;B", -1
WORDS:  DW   1234H, TABLE, $
        DS   4
LEN     EQU  $-TABLE
