COUNT   EQU 10
        ORG 2100H
START:  MVI C,COUNT
        LXI H,DATA+1
LOOP:   MOV A,M
        INX H
        DCR C
        JNZ LOOP
        CALL SUB1
        JMP DONE
SUB1:   PUSH PSW
        POP PSW
        RET
DONE:   RST 7
DATA    EQU 3000H
        END
