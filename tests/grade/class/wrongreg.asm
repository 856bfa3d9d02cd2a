; the right byte in memory, then A is reused
        LDA 3000H
        MOV B,A
        LDA 3001H
        ADD B
        STA 3002H
        MVI A,0
        HLT
