<%@ Language="VBScript" %>
<%
' Kestrova web entry: mails one submitted bracket to the pool manager as a web entry record
' (JavaName: ... :END and so on), which Kestrova imports. The mail goes out through the
' server #MailServer#.
Option Explicit

' Kestrova writes the pool manager's address and the pool's web site in here when it creates
' the script: entries go to that address only, whatever a form posts, and the browser is sent
' on only to pages of that site. A script without an address sends nothing.
Const ALLOWED_RECIPIENTS = ""
Const POOL_SITE = ""

Function RecordValue(v)
  v = Replace(CStr(v), ":END", "", 1, -1, vbTextCompare)
  v = Replace(Replace(Replace(v, vbCr, " "), vbLf, " "), vbTab, " ")
  RecordValue = Trim(v)
End Function

Function HeaderValue(v)
  If InStr(CStr(v), vbCr) > 0 Or InStr(CStr(v), vbLf) > 0 Then Page "Entry not sent", "The entry form sent a value with a line break."
  HeaderValue = Trim(CStr(v))
End Function

Function ValidAddress(a)
  Dim re
  Set re = New RegExp
  re.Pattern = "^[^\s@<>(),;:""]+@[^\s@<>(),;:""]+\.[A-Za-z]{2,}$"
  ValidAddress = re.Test(a)
End Function

Function DigitsAndCommas(v)
  Dim re
  Set re = New RegExp
  re.Pattern = "[^0-9,]"
  re.Global = True
  DigitsAndCommas = re.Replace(CStr(v), "")
End Function

Sub Page(title, message)
  Response.ContentType = "text/html"
  Response.Charset = "utf-8"
  Response.Write "<!DOCTYPE html><html><head><meta charset=""utf-8""><title>" & Server.HTMLEncode(title) & _
    "</title></head><body style=""font-family:Helvetica,Arial,sans-serif""><h2>" & Server.HTMLEncode(title) & _
    "</h2><p>" & Server.HTMLEncode(message) & "</p></body></html>"
  Response.End
End Sub

Dim recipient, name, email, picks, record, i, subject, title, redirect, msg, allowed, ok, item

If Request.ServerVariables("REQUEST_METHOD") <> "POST" Then Page "Entry not sent", "Please send your bracket from the entry form."

recipient = Trim(ALLOWED_RECIPIENTS)
If Not ValidAddress(recipient) Then Page "Entry not sent", "This script has no valid pool manager address."

name = RecordValue(Request.Form("field0"))
email = RecordValue(Request.Form("field1"))
picks = DigitsAndCommas(Request.Form("picks"))
If name = "" Or picks = "" Then Page "Entry not sent", "Your name and your picks are needed."

record = "JavaName:" & name & ":END" & vbCrLf & "JavaEmail:" & email & ":END" & vbCrLf
For i = 1 To 5
  If Request.Form("field" & (i + 1)).Count > 0 Then record = record & "JavaInfo" & i & ":" & RecordValue(Request.Form("field" & (i + 1))) & ":END" & vbCrLf
Next
record = record & "JavaTiebreaker:" & RecordValue(Request.Form("tiebreaker")) & ":END" & vbCrLf
record = record & "JavaData:" & picks & ":END" & vbCrLf

title = HeaderValue(Request.Form("pool_title"))
subject = "Bracket entry"
If title <> "" Then subject = subject & " - " & title
subject = subject & ": " & HeaderValue(name)

Set msg = CreateObject("CDO.Message")
msg.Configuration.Fields.Item("http://schemas.microsoft.com/cdo/configuration/sendusing") = 2
msg.Configuration.Fields.Item("http://schemas.microsoft.com/cdo/configuration/smtpserver") = "#MailServer#"
msg.Configuration.Fields.Item("http://schemas.microsoft.com/cdo/configuration/smtpserverport") = 25
msg.Configuration.Fields.Update
msg.To = recipient
msg.From = recipient
If ValidAddress(email) Then msg.ReplyTo = email
msg.Subject = subject
msg.TextBody = record
On Error Resume Next
msg.Send
If Err.Number <> 0 Then
  On Error GoTo 0
  Page "Entry not sent", "The server could not send your entry. Please try again later."
End If
On Error GoTo 0

redirect = HeaderValue(Request.Form("redirect"))
If POOL_SITE <> "" And LCase(Left(redirect, Len(POOL_SITE))) = LCase(POOL_SITE) Then
  If InStr(redirect, """") = 0 And InStr(redirect, "<") = 0 And InStr(redirect, " ") = 0 Then Response.Redirect redirect
End If
Page "Thank you", "Your bracket has been sent to the pool manager."
%>
