; Multiplication by repeated addition: [3003H][3002H] = [3000H] x [3001H]
        LDA 3000H
        MOV E,A
        MVI D,00000000B
        LDA 3001H
        MOV C,A
        LXI H,0
        ORA A           ; a multiplier of zero adds nothing
        JZ DONE
AGAIN:  DAD D
        DCR C
        JNZ AGAIN
DONE:   SHLD 3002H
        HLT
