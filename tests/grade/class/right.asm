; the usual answer
        LDA 3000H
        MOV B,A
        LDA 3001H
        ADD B
        STA 3002H
        HLT
