; jumps into the data area instead of halting
        LDA 3000H
        MOV B,A
        LDA 3001H
        ADD B
        STA 3002H
        JMP 3000H
