; the right sum, but ORA clears the carry before the end
        LDA 3000H
        MOV B,A
        LDA 3001H
        ADD B
        ORA A
        STA 3002H
        HLT
