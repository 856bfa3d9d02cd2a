; Bubble sort of the ten bytes at 3000H into ascending order
        MVI B,9         ; passes
PASS:   LXI H,3000H
        MVI C,9         ; comparisons per pass
CMPNXT: MOV A,M
        INX H
        CMP M
        JC NOSWAP       ; already in order
        MOV D,M
        MOV M,A
        DCX H
        MOV M,D
        INX H
NOSWAP: DCR C
        JNZ CMPNXT
        DCR B
        JNZ PASS
        HLT
