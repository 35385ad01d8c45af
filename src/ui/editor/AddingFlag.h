#pragma once

// Set by the editor's "添加" and never reset within the process, not even by closing and
// reopening the editor: it decides whether "保存" inserts or updates. The program owns one for
// its whole run and hands it to every opening of the editor; a test owns its own.
struct AddingFlag {
    bool adding = false;
};
