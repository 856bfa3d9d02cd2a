; Move 10 bytes from 3000H to 3100H
SRC     EQU 3000H
DST     EQU 3100H
COUNT   EQU 10
        LXI H,SRC
        LXI D,DST
        MVI C,COUNT
NEXT:   MOV A,M
        STAX D
        INX H
        INX D
        DCR C
        JNZ NEXT
        HLT
        END
